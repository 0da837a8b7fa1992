/*
 * Takes a picked picture through the cropper and passes the cut-out on for upload. Crop starts the
 * Open task, which shows the cropper after the current frame has ended, and the cropper's answer
 * arrives in OnClosed. There a successful result becomes the preview in croppedImageHolder and a
 * copy goes to dpManager; otherwise the preview is hidden. SaveEnded takes the preview down, so it
 * has to be called once the save is over.
 */
#include "profile/QuickPictureCropper.h"

#include "profile/DPManager.h"
#include "profile/ProfilePlatform.h"

const engine::FieldTable<QuickPictureCropper>& QuickPictureCropper::Fields() {
    static const engine::FieldTable<QuickPictureCropper> table =
        engine::FieldTable<QuickPictureCropper>().Ref("croppedImageHolder", &QuickPictureCropper::croppedImageHolder);
    return table;
}

engine::ImageCropper& QuickPictureCropper::Cropper() const {
    return cropper != nullptr ? *cropper : ProfilePlatform::Cropper();
}

bool QuickPictureCropper::IsOpen() const { return opening || Cropper().IsOpen(); }

void QuickPictureCropper::Crop(std::shared_ptr<engine::Texture> texture) {
    if (!texture || IsOpen()) {
        return;
    }
    // Set before the task starts: until Open reaches Show the cropper has not been shown, and a
    // second Crop in that gap would get past IsOpen.
    opening = true;
    StartTask(Open(std::move(texture)));
}

engine::Task QuickPictureCropper::Open(std::shared_ptr<engine::Texture> texture) {
    // The picker's own frame ends first, as on a phone where the cropper is a new view.
    co_await engine::EndOfFrame();
    opening = false;
    engine::CropOptions options;
    options.ovalSelection = isOvalSelection;
    options.autoZoom = isAutoZoom;
    options.minAspectRatio = minAspectRatio;
    options.maxAspectRatio = maxAspectRatio;
    options.transparentBackground = true;
    Cropper().Show(std::move(texture), options,
                   [this, alive = std::weak_ptr<int>(alive)](const engine::CropResult& result) {
                       if (!alive.expired()) OnClosed(result);
                   });
}

void QuickPictureCropper::OnClosed(const engine::CropResult& result) {
    if (result.success && result.cropped) {
        if (croppedImageHolder != nullptr) {
            croppedImageHolder->gameObject->SetActive(true);
            croppedImageHolder->texture = result.cropped;
            croppedImageHolder->source = "cropped";
        }
        // The upload gets its own copy: the holder's picture belongs to the cropper's result.
        auto copy = std::make_shared<engine::Texture>(*result.cropped);
        if (dpManager != nullptr) {
            dpManager->SaveImageToServer(std::move(copy));
        }
    } else if (croppedImageHolder != nullptr) {
        croppedImageHolder->gameObject->SetActive(false);
    }
    // The picked picture goes with the result: nothing else holds it.
}

void QuickPictureCropper::SaveEnded() {
    if (croppedImageHolder == nullptr) return;
    croppedImageHolder->gameObject->SetActive(false);
    // Drops the holder's share of the cropped texture; hiding the object alone would keep it in
    // memory.
    croppedImageHolder->texture.reset();
}
