#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/services/PicturePlugins.h"
#include "engine/services/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"

namespace core {
struct QuickData;
}  // namespace core
class QuickPictureCropper;

// The player's picture: fetched on every signed-in entry (which also counts a guest's visits),
// shown on the profile and on the game panel, replaced or reset through the edit menu.
class DPManager : public engine::Behaviour {
public:
    core::QuickData* data = nullptr;
    QuickPictureCropper* imageCroper = nullptr;
    // Null: the platform's (ProfilePlatform: the fake the driver answers when headless).
    engine::ImagePicker* imagePicker = nullptr;
    std::shared_ptr<engine::Texture> defaultDPTexture;
    engine::RawImage* dpPicture = nullptr;
    engine::RawImage* dpGamePanelImage = nullptr;
    engine::GameObject* editMenu = nullptr;
    engine::Button* dpEditButton = nullptr;
    engine::Button* removeImageButton = nullptr;
    engine::Button* newImageButton = nullptr;
    engine::Button* cancelButton = nullptr;
    std::array<int, 3> sizes{1024, 256, 16};

    // The fields the screen builder binds by name; also the driver's targets.
    static const engine::FieldTable<DPManager>& Fields();

    void Start() override;

    void LoadImageFromServer();
    void SaveImageToServer(std::shared_ptr<engine::Texture> texture);
    // Shows the picture on the profile and on the game panel; source names it for the driver.
    void AsignSpriteToImage(std::shared_ptr<engine::Texture> texture, const std::string& source);
    void OnDpEditButton();
    void OnDpEditCancelButton();
    void OnRemoveDP();
    void OnPressShowPicker();
    engine::Task GetTexture();
    // Loads a picked file, bounded by sizes[0] on its longer edge, and opens the cropper on it.
    engine::Task LoadTexture(std::string path);

private:
    engine::Task FetchPicture();
    engine::Task UploadPicture(std::shared_ptr<engine::Texture> texture);
    void OnPicked(std::optional<std::string> path);
    engine::ImagePicker& Picker() const;
    // The platform's picker may outlive this screen: its answer checks this first.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
