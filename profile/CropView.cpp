/*
 * Lets the player frame part of a picture under a fixed selection and hands the cut-out to a
 * callback. Show works out the selection size and the zoom limits; dragging, the wheel and the
 * buttons then change only scale_ and offset_, which Apply turns into the widget's size and
 * position. Finish has Selection run the same two values backwards into picture pixels. The stored
 * callback doubles as the open flag, so input is ignored before Show and after Finish.
 */
#include "profile/CropView.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"

const engine::FieldTable<CropView>& CropView::Fields() {
    static const engine::FieldTable<CropView> table = engine::FieldTable<CropView>()
                                                          .Field("cropImage", &CropView::cropImage)
                                                          .Field("ovalFrame", &CropView::ovalFrame)
                                                          .Field("rectFrame", &CropView::rectFrame)
                                                          .Field("cropDoneButton", &CropView::doneButton)
                                                          .Field("cropCancelButton", &CropView::cancelButton)
                                                          .Field("zoomInButton", &CropView::zoomInButton)
                                                          .Field("zoomOutButton", &CropView::zoomOutButton);
    return table;
}

void CropView::Start() {
    doneButton->onClick += [this] { Finish(true); };
    cancelButton->onClick += [this] { Finish(false); };
    zoomInButton->onClick += [this] { Zoom(zoomStep); };
    zoomOutButton->onClick += [this] { Zoom(1 / zoomStep); };
}

bool CropView::Show(std::shared_ptr<engine::Texture> image, const engine::CropOptions& options, Done done) {
    // An empty picture is refused because its width and height are divisors further down.
    if (IsOpen() || !image || image->Empty()) {
        return false;
    }
    image_ = std::move(image);
    options_ = options;
    done_ = std::move(done);
    // The selection takes the squarest shape the range allows.
    float lo = std::min(options.minAspectRatio, options.maxAspectRatio);
    float hi = std::max(options.minAspectRatio, options.maxAspectRatio);
    // A limit of zero or less describes no usable shape, so the selection falls back to a square.
    if (lo <= 0 || hi <= 0) lo = hi = 1;
    const float aspect = std::clamp(1.0f, lo, hi);
    // The longer side is frameSize. With 800, a range of 1.5 to 2 gives aspect 1.5 and 800 by 533,
    // while 0.5 to 0.75 gives 0.75 and 600 by 800.
    frame_ = aspect >= 1 ? engine::Vec2{frameSize, frameSize / aspect} : engine::Vec2{frameSize * aspect, frameSize};
    const auto w = static_cast<float>(image_->width);
    const auto h = static_cast<float>(image_->height);
    // The smallest scale that leaves no gap in the selection: 1600 by 800 pixels under an 800 by
    // 800 frame gives max(0.5, 1) = 1.
    const float cover = std::max(frame_.x / w, frame_.y / h);
    const engine::Vec2 area = cropArea->rect.sizeDelta;
    const float fit = std::min(area.x / w, area.y / h);
    // Auto zoom fills the selection with picture and keeps it filled.
    minScale_ = options.autoZoom ? cover : fit / 2;
    maxScale_ = std::max(cover, fit) * 8;
    scale_ = options.autoZoom ? cover : fit;
    offset_ = {};
    ovalFrame->SetActive(options.ovalSelection);
    rectFrame->SetActive(!options.ovalSelection);
    ovalFrame->rect.sizeDelta = frame_;
    rectFrame->rect.sizeDelta = frame_;
    cropImage->texture = image_;
    cropImage->source = "cropping";
    gameObject->Parent()->SetActive(true);
    Apply();
    return true;
}

void CropView::Apply() {
    const engine::Vec2 size{static_cast<float>(image_->width) * scale_, static_cast<float>(image_->height) * scale_};
    if (options_.autoZoom) {
        // Never let the picture's edge into the selection.
        const float sx = std::max(0.0f, (size.x - frame_.x) / 2);
        const float sy = std::max(0.0f, (size.y - frame_.y) / 2);
        // The slack is half the overhang: a picture 1200 wide over a selection 800 wide may shift
        // 200 either way.
        offset_.x = std::clamp(offset_.x, -sx, sx);
        offset_.y = std::clamp(offset_.y, -sy, sy);
    }
    cropImage->gameObject->rect.sizeDelta = size;
    cropImage->gameObject->rect.anchoredPosition = offset_;
}

void CropView::Zoom(float factor) {
    if (!IsOpen()) return;
    // offset_ is kept, so the picture grows about its own centre. Apply has to follow, since
    // zooming out shrinks the overhang and may pull the offset in.
    scale_ = std::clamp(scale_ * factor, minScale_, maxScale_);
    Apply();
}

void CropView::Move(engine::Vec2 delta) {
    if (!IsOpen()) return;
    offset_ += delta;
    Apply();
}

void CropView::OnPointerDown(engine::Vec2 position) {
    dragging_ = IsOpen();
    last_ = position;
}

void CropView::OnPointerUp(engine::Vec2 position) {
    // Adds the stretch travelled since the last Update, which would otherwise be lost on a quick
    // release.
    if (dragging_) Move(position - last_);
    dragging_ = false;
}

void CropView::Update() {
    if (!IsOpen()) return;
    if (dragging_ && engine::Input::GetMouseButton(0)) {
        const engine::Vec2 now = engine::Input::MousePosition();
        Move(now - last_);
        last_ = now;
    }
    const float wheel = engine::Input::ScrollDelta().y;
    // Wheel steps compound like button presses: 2 gives 1.15 squared, about 1.32, and -1 undoes
    // one step.
    if (wheel != 0) Zoom(std::pow(zoomStep, wheel));
}

engine::PixelRect CropView::Selection() const {
    if (!image_) return {};
    const float w = static_cast<float>(image_->width) * scale_;
    const float h = static_cast<float>(image_->height) * scale_;
    // Area coordinates have y up; picture pixels count down from the top.
    const float left = (-frame_.x / 2 - (offset_.x - w / 2)) / scale_;
    const float top = ((offset_.y + h / 2) - frame_.y / 2) / scale_;
    return engine::PixelRect{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                             static_cast<int>(std::lround(frame_.x / scale_)),
                             static_cast<int>(std::lround(frame_.y / scale_))};
}

void CropView::Finish(bool accepted) {
    if (!IsOpen()) return;
    engine::CropResult result;
    result.source = image_;
    if (accepted) {
        const engine::PixelRect used = engine::Pictures::ClampSelection(
            Selection(), image_->width, image_->height, options_.minAspectRatio, options_.maxAspectRatio);
        if (used.width > 0 && used.height > 0) {
            result.success = true;
            result.cropped = std::make_shared<engine::Texture>(
                engine::Pictures::Crop(*image_, used, options_.ovalSelection, options_.transparentBackground));
        }
    }
    // The callback is taken out and the view fully closed before the call, so the callback finds
    // IsOpen false and may call Show again. The result holds its own reference to the source
    // picture, which therefore survives the reset.
    Done done = std::move(done_);
    done_ = nullptr;
    dragging_ = false;
    image_.reset();
    cropImage->texture.reset();
    gameObject->Parent()->SetActive(false);
    done(result);
}
