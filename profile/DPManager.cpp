#include "profile/DPManager.h"

#include <string>

#include "api/Calls.h"
#include "core/LoadingOverlay.h"
#include "core/PrefKeys.h"
#include "core/UserDetails.h"
#include "engine/Services.h"
#include "engine/services/Base64.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "engine/services/Png.h"
#include "engine/services/PreferenceStore.h"

const engine::FieldTable<DPManager>& DPManager::Fields() {
  static const engine::FieldTable<DPManager> table =
      engine::FieldTable<DPManager>()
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
  editMenu->SetActive(false);
  if (Services().prefs->GetInt(core::PrefKeys::IsLoggedIn) == 1) {
    LoadImageFromServer();
  }
}

void DPManager::LoadImageFromServer() {
  StartTask(FetchPicture());
}

engine::Task DPManager::FetchPicture() {
  auto busy = core::LoadingOverlay::Hold();
  auto account = co_await api::call::GetUserDP(Services().prefs->GetString(core::PrefKeys::userId));
  if (account) {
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
  if (!picture.Ok()) {
    Services().log->Error(picture.error);
    AsignSpriteToImage(defaultDPTexture, "defaultDPTexture");
    co_return;
  }
  AsignSpriteToImage(picture.texture, address);
}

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

engine::Task DPManager::UploadPicture(std::shared_ptr<engine::Texture> texture) {
  if (!texture) {
    co_return;
  }
  const std::string encoded = engine::Base64::Encode(engine::Png::Encode(*texture));
  auto busy = core::LoadingOverlay::Hold();
  auto saved = co_await api::call::SetUserDP(Services().prefs->GetString(core::PrefKeys::userId), encoded);
  busy.Release();
  if (!saved) {
    // The old picture stays.
    Services().log->Warning("Image Set Failed");
    co_return;
  }
  AsignSpriteToImage(texture, texture == defaultDPTexture ? "defaultDPTexture" : "uploaded");
  Services().log->Info("Image Set Success");
}

void DPManager::OnDpEditButton() {
  editMenu->SetActive(true);
}

void DPManager::OnDpEditCancelButton() {
  editMenu->SetActive(false);
}

void DPManager::OnRemoveDP() {
  SaveImageToServer(defaultDPTexture);
  editMenu->SetActive(false);
}
