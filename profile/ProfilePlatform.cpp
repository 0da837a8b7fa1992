/*
 * Each getter returns the installed service, or a fake that lives for the whole process when none
 * is installed, so callers get a usable reference even before the first Install.
 */
#include "profile/ProfilePlatform.h"

engine::ImagePicker& ProfilePlatform::Picker() { return picker != nullptr ? *picker : FakePicker(); }
engine::ImageCropper& ProfilePlatform::Cropper() { return cropper != nullptr ? *cropper : FakeCropper(); }
engine::ShareSheet& ProfilePlatform::Share() { return share != nullptr ? *share : FakeShare(); }

// Only the pointer is kept: the picker must stay alive until another one, or null, is installed.
void ProfilePlatform::Install(engine::ImagePicker* p) { picker = p; }
void ProfilePlatform::Install(engine::ImageCropper* c) { cropper = c; }
void ProfilePlatform::Install(engine::ShareSheet* s) { share = s; }

engine::FakeImagePicker& ProfilePlatform::FakePicker() {
    static engine::FakeImagePicker fake;
    return fake;
}

engine::FakeImageCropper& ProfilePlatform::FakeCropper() {
    static engine::FakeImageCropper fake;
    return fake;
}

engine::FakeShareSheet& ProfilePlatform::FakeShare() {
    static engine::FakeShareSheet fake;
    return fake;
}
