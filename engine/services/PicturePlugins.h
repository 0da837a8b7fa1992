#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/Texture.h"

namespace engine {

// The gallery picker a phone supplies. It shows the player's pictures under a title and answers,
// later and on the frame loop's thread, the path of the picked file or nothing (cancelled).
class ImagePicker {
public:
    using Done = std::function<void(std::optional<std::string> path)>;
    virtual ~ImagePicker() = default;
    // maxSize is the longest edge the caller will keep, in pixels. Refused (false, and no answer)
    // while the picker is already open.
    virtual bool Show(const std::string& title, int maxSize, Done done) = 0;
    virtual bool IsOpen() const = 0;
};

struct CropOptions {
    bool ovalSelection = false;
    bool autoZoom = true;
    // The allowed width-to-height range of the selection.
    float minAspectRatio = 1;
    float maxAspectRatio = 1;
    // Outside an oval selection the result is transparent instead of the picture's pixels.
    bool transparentBackground = true;
};

struct CropResult {
    bool success = false;
    std::shared_ptr<Texture> source;
    std::shared_ptr<Texture> cropped;  // at its cropped size; null when cancelled
};

// The cropper a phone supplies: the picture with a selection the player moves and sizes.
class ImageCropper {
public:
    using Done = std::function<void(const CropResult& result)>;
    virtual ~ImageCropper() = default;
    // Refused (false, and no answer) while one is open.
    virtual bool Show(std::shared_ptr<Texture> image, const CropOptions& options, Done done) = 0;
    virtual bool IsOpen() const = 0;
};

// The phone's share sheet: a text offered to other applications. The answer names the outcome
// and the application the player chose (empty when none).
class ShareSheet {
public:
    using Done = std::function<void(const std::string& result, const std::string& target)>;
    virtual ~ShareSheet() = default;
    virtual void Share(const std::string& text, Done done) = 0;
};

// A selection in picture pixels, origin top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

namespace Pictures {

// The picture scaled down (never up) so that its longer edge is at most maxEdge.
Texture Bounded(const Texture& picture, int maxEdge);
// The selection made to fit: its aspect within [minAspect, maxAspect] (shrinking one side,
// about its centre) and inside the picture. An empty answer when nothing of it is left.
PixelRect ClampSelection(PixelRect selection, int width, int height, float minAspect, float maxAspect);
// The pixels of the selection; with oval, those outside the inscribed ellipse are transparent
// (or, without transparentBackground, kept).
Texture Crop(const Texture& picture, PixelRect selection, bool oval, bool transparentBackground = true);

}  // namespace Pictures

}  // namespace engine
