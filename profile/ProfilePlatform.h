#pragma once

#include "engine/services/FakePicturePlugins.h"
#include "engine/services/PicturePlugins.h"

// Where the picture picker, the cropper and the share sheet come from. A phone or desktop build
// installs its own; headless and driver runs use the process-wide fakes that the driver answers.
class ProfilePlatform {
public:
    static engine::ImagePicker& Picker();
    static engine::ImageCropper& Cropper();
    static engine::ShareSheet& Share();
    // Null puts the fake back.
    static void Install(engine::ImagePicker* picker);
    static void Install(engine::ImageCropper* cropper);
    static void Install(engine::ShareSheet* share);

    static engine::FakeImagePicker& FakePicker();
    static engine::FakeImageCropper& FakeCropper();
    static engine::FakeShareSheet& FakeShare();

private:
    static inline engine::ImagePicker* picker = nullptr;
    static inline engine::ImageCropper* cropper = nullptr;
    static inline engine::ShareSheet* share = nullptr;
};
