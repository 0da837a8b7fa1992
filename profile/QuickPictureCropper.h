#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/Task.h"
#include "engine/services/PicturePlugins.h"
#include "engine/services/Texture.h"
#include "engine/ui/RawImage.h"

class DPManager;

// Opens the cropper on a picked picture and hands what the player cut out to DPManager.
class QuickPictureCropper : public engine::Behaviour {
public:
    engine::RawImage* croppedImageHolder = nullptr;
    bool isOvalSelection = true;
    bool isAutoZoom = true;
    float minAspectRatio = 1;
    float maxAspectRatio = 1;
    DPManager* dpManager = nullptr;
    // Null: the platform's (ProfilePlatform: the fake the driver answers when headless).
    engine::ImageCropper* cropper = nullptr;

    static const engine::FieldTable<QuickPictureCropper>& Fields();

    // Nothing happens while a cropper is open or about to open.
    void Crop(std::shared_ptr<engine::Texture> texture);
    bool IsOpen() const;
    // The save of the cut-out has ended (taken or not): its preview goes.
    void SaveEnded();

private:
    engine::ImageCropper& Cropper() const;
    engine::Task Open(std::shared_ptr<engine::Texture> texture);
    void OnClosed(const engine::CropResult& result);
    bool opening = false;
    // The platform's cropper may outlive this screen: its answer checks this first.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
