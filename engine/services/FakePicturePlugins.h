#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/PicturePlugins.h"

namespace engine {

// Headless stand-ins for the phone's picker, cropper and share sheet. The picker and the cropper
// stay open until the driver (or a test) answers them; the share sheet answers at once with what
// was set. Header-only so that any room can hold one without a link dependency.

class FakeImagePicker : public ImagePicker {
public:
    std::string lastTitle;
    int lastMaxSize = 0;
    int shows = 0;

    bool Show(const std::string& title, int maxSize, Done done) override {
        if (pending) return false;
        ++shows;
        lastTitle = title;
        lastMaxSize = maxSize;
        pending = std::move(done);
        return true;
    }
    bool IsOpen() const override { return static_cast<bool>(pending); }

    // The player picks a file (a path) or closes the picker (nullopt). False when none is open.
    bool Answer(std::optional<std::string> path) {
        if (!pending) return false;
        Done done = std::move(pending);
        pending = nullptr;
        done(std::move(path));
        return true;
    }

private:
    Done pending;
};

class FakeImageCropper : public ImageCropper {
public:
    CropOptions lastOptions;
    int shows = 0;

    bool Show(std::shared_ptr<Texture> picture, const CropOptions& options, Done done) override {
        if (pending) return false;
        ++shows;
        image = std::move(picture);
        lastOptions = options;
        pending = std::move(done);
        return true;
    }
    bool IsOpen() const override { return static_cast<bool>(pending); }
    const Texture* Image() const { return image.get(); }

    // The player's selection, made to fit the options as the real cropper does; answers the
    // rectangle used. Nothing when none is open.
    std::optional<PixelRect> Select(PixelRect selection) {
        if (!pending || !image) return std::nullopt;
        const PixelRect used = Pictures::ClampSelection(selection, image->width, image->height,
                                                        lastOptions.minAspectRatio, lastOptions.maxAspectRatio);
        CropResult result;
        result.source = image;
        if (used.width > 0 && used.height > 0) {
            result.success = true;
            result.cropped = std::make_shared<Texture>(
                Pictures::Crop(*image, used, lastOptions.ovalSelection, lastOptions.transparentBackground));
        }
        Finish(result);
        return used;
    }
    bool Cancel() {
        if (!pending) return false;
        CropResult result;
        result.source = image;
        Finish(result);
        return true;
    }

private:
    void Finish(const CropResult& result) {
        Done done = std::move(pending);
        pending = nullptr;
        image.reset();
        done(result);
    }
    std::shared_ptr<Texture> image;
    Done pending;
};

class FakeShareSheet : public ShareSheet {
public:
    std::string result = "Completed";
    std::string target = "com.example.chat";
    std::vector<std::string> shared;

    void Share(const std::string& text, Done done) override {
        shared.push_back(text);
        if (done) done(result, target);
    }
};

}  // namespace engine
