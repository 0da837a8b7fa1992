/*
 * Moves the player's picture between the server, the device's files and the two images that show
 * it. At a signed-in start FetchPicture asks for the account and GetTexture then downloads the
 * address held in UserDetails, with the default picture as the fallback. A new picture passes from
 * the picker through OnPicked and LoadTexture to the cropper. Uploads go through
 * SaveImageToServer, and the images change once the server has accepted. The network steps are
 * tasks that hold the loading overlay while they wait.
 */
#include "profile/DPManager.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "api/Calls.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "core/PrefKeys.h"
#include "core/UserDetails.h"
#include "engine/Services.h"
#include "engine/services/Base64.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "engine/services/Png.h"
#include "engine/services/PreferenceStore.h"
#include "i18n/I18N.h"
#include "profile/ProfilePlatform.h"
#include "profile/QuickPictureCropper.h"

namespace {

// Used for the address in the log; the file itself is opened by its plain path.
constexpr const char* kFileScheme = "file://";
// Larger files are no picture a phone's gallery would hand over.
constexpr std::uintmax_t kMaxPictureFileBytes = 64u * 1024 * 1024;

// The size is checked before the buffer is allocated, so an oversized file costs no memory. The
// limit is 67,108,864 bytes, and a file of exactly that size still passes. A file that is missing
// or shorter than its reported size gives nullopt.
std::optional<std::string> ReadPicture(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxPictureFileBytes) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

const engine::FieldTable<DPManager>& DPManager::Fields() {
    // dpGamePanelImage is entered with Ref, unlike the others, and is the one image that may be
    // null when a picture is assigned.
    static const engine::FieldTable<DPManager> table = engine::FieldTable<DPManager>()
                                                           .Field("dpPicture", &DPManager::dpPicture)
                                                           .Field("editMenu", &DPManager::editMenu)
                                                           .Field("dpEditButton", &DPManager::dpEditButton)
                                                           .Field("removeImageButton", &DPManager::removeImageButton)
                                                           .Field("newImageButton", &DPManager::newImageButton)
                                                           .Field("cancelButton", &DPManager::cancelButton)
                                                           .Ref("dpGamePanelImage", &DPManager::dpGamePanelImage);
    return table;
}

void DPManager::Start() {
    dpEditButton->onClick += [this] { OnDpEditButton(); };
    removeImageButton->onClick += [this] { OnRemoveDP(); };
    cancelButton->onClick += [this] { OnDpEditCancelButton(); };
    newImageButton->onClick += [this] { OnPressShowPicker(); };
    editMenu->SetActive(false);
    // An unset or different value skips the fetch, and with it the guest count.
    if (Services().prefs->GetInt(core::PrefKeys::IsLoggedIn) == 1) {
        LoadImageFromServer();
    }
}

void DPManager::LoadImageFromServer() { StartTask(FetchPicture()); }

engine::Task DPManager::FetchPicture() {
    auto busy = core::LoadingOverlay::Hold();
    auto account = co_await api::call::GetUserDP(Services().prefs->GetString(core::PrefKeys::userId));
    if (account) {
        // Started, not awaited, so the guest count below does not wait for the download.
        // GetTexture takes its own hold on the overlay.
        StartTask(GetTexture());
    } else {
        AsignSpriteToImage(defaultDPTexture, "defaultDPTexture");
    }
    // Every fetch of a guest account is one visit for the guest gate, whatever its outcome.
    if (core::UserDetails::isGuest) {
        auto& prefs = *Services().prefs;
        const int count = prefs.GetInt(core::PrefKeys::GuestGameCount) + 1;
        prefs.SetInt(core::PrefKeys::GuestGameCount, count);
        Services().log->Info("Guest Game Count= " + std::to_string(count));
    }
}

engine::Task DPManager::GetTexture() {
    auto busy = core::LoadingOverlay::Hold();
    const std::string address = core::UserDetails::profilePic.value_or(std::string{});
    engine::TextureResponse picture = co_await Services().http->Download(address);
    busy.Release();
    // The address may be stale or the connection gone; the default picture then replaces whatever
    // was shown.
    if (!picture.Ok()) {
        Services().log->Error(picture.error);
        AsignSpriteToImage(defaultDPTexture, "defaultDPTexture");
        co_return;
    }
    AsignSpriteToImage(picture.texture, address);
}

// Both images share one texture. The panel image is optional, while dpPicture must be bound.
void DPManager::AsignSpriteToImage(std::shared_ptr<engine::Texture> texture, const std::string& source) {
    dpPicture->texture = texture;
    dpPicture->source = source;
    if (dpGamePanelImage != nullptr) {
        dpGamePanelImage->texture = texture;
        dpGamePanelImage->source = source;
    }
    Services().log->Info("Image Asigned");
}

void DPManager::SaveImageToServer(std::shared_ptr<engine::Texture> texture) {
    StartTask(UploadPicture(std::move(texture)));
}

// Holds its own reference to the texture, which is needed again after the wait to be shown. A null
// texture ends the task before anything is sent.
engine::Task DPManager::UploadPicture(std::shared_ptr<engine::Texture> texture) {
    if (!texture) {
        co_return;
    }
    const std::string encoded = engine::Base64::Encode(engine::Png::Encode(*texture));
    auto busy = core::LoadingOverlay::Hold();
    auto saved = co_await api::call::SetUserDP(Services().prefs->GetString(core::PrefKeys::userId), encoded);
    // The overlay goes before the cropper is told and a message appears, so neither ends up
    // beneath it. SaveEnded is called for a failed save as well as a good one.
    busy.Release();
    if (imageCroper != nullptr) imageCroper->SaveEnded();
    if (!saved) {
        // The player is told and keeps the old picture, and is not left under the overlay.
        Services().log->Warning("Image Set Failed");
        // A server that answered (a refusal, a picture too large for it) is not a lost connection.
        const bool answered = saved.Refused() || saved.httpStatus >= 400;
        // A status of 413, for example, is at least 400 and so gives PictureNotSaved; with no
        // refusal and no such status it is NoNetwork.
        core::ErrorPopup::Show(answered ? core::ErrorMessage::PictureNotSaved : core::ErrorMessage::NoNetwork);
        co_return;
    }
    // Compares the texture objects, not their pixels: the name of the default is given when that
    // very object was uploaded, as OnRemoveDP does.
    AsignSpriteToImage(texture, texture == defaultDPTexture ? "defaultDPTexture" : "uploaded");
    Services().log->Info("Image Set Success");
    core::ErrorPopup::Show(core::ErrorMessage::Saved);  // the player is told it took
}

void DPManager::OnDpEditButton() { editMenu->SetActive(true); }

void DPManager::OnDpEditCancelButton() { editMenu->SetActive(false); }

// Removing is an upload of the default picture, so the old one stays on view until the server
// accepts. The menu closes without waiting for that.
void DPManager::OnRemoveDP() {
    SaveImageToServer(defaultDPTexture);
    editMenu->SetActive(false);
}

// A picker set on the object takes precedence over the platform's.
engine::ImagePicker& DPManager::Picker() const {
    return imagePicker != nullptr ? *imagePicker : ProfilePlatform::Picker();
}

void DPManager::OnPressShowPicker() {
    // The callback holds a weak reference, so it does not prolong the token's life. Once this
    // object is destroyed the token expires and the answer is dropped before "this" is touched.
    Picker().Show(i18n::Localised("^picture_picker_title"), sizes[0],
                  [this, alive = std::weak_ptr<int>(alive)](std::optional<std::string> path) {
                      if (!alive.expired()) OnPicked(std::move(path));
                  });
    editMenu->SetActive(false);
}

// No path and an empty path both count as a cancelled choice and leave the picture as it was.
void DPManager::OnPicked(std::optional<std::string> path) {
    if (!path || path->empty()) {
        return;  // the player closed the picker
    }
    StartTask(LoadTexture(*path));
}

// Reading and decoding report through the same "why", so one log line covers both failures. Either
// one ends the task before the cropper opens, with the current picture untouched.
engine::Task DPManager::LoadTexture(std::string path) {
    const std::string address = kFileScheme + path;
    std::string why;
    std::optional<engine::Texture> picture;
    if (const auto bytes = ReadPicture(path)) {
        picture = engine::Png::Decode(*bytes, &why);
    } else {
        why = "cannot read the file";
    }
    if (!picture) {
        Services().log->Error("Cannot load " + address + ": " + why);
        co_return;
    }
    // The picker promises no more than sizes[0] on the longer edge; a desktop file may be larger.
    auto texture = std::make_shared<engine::Texture>(engine::Pictures::Bounded(*picture, sizes[0]));
    // The cropper takes over the texture; nothing is uploaded from here.
    if (imageCroper != nullptr) {
        imageCroper->Crop(std::move(texture));
    }
    co_return;
}
