#pragma once

namespace frontend {

// A rectangle in window pixels, origin top left (SDL's orientation).
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// Maps the 1080 x 1920 reference screen (origin lower left) into a window of any size: scaled
// uniformly to fit and centred, with bars on the two sides that are too long (letter-box).
class Viewport {
public:
    static constexpr float referenceWidth = 1080;
    static constexpr float referenceHeight = 1920;

    Viewport() = default;
    Viewport(int pixelWidth, int pixelHeight);

    float Scale() const { return scale_; }
    // The reference screen's area inside the window.
    PixelRect Content() const { return {offsetX_, offsetY_, referenceWidth * scale_, referenceHeight * scale_}; }
    int PixelWidth() const { return width_; }
    int PixelHeight() const { return height_; }

    // A reference rectangle (x, y = its lower left corner) in window pixels.
    PixelRect ToPixels(float x, float y, float w, float h) const;
    // A window pixel as a reference point; points in the bars lie outside 0..1080 x 0..1920.
    void ToReference(float px, float py, float& x, float& y) const;

private:
    int width_ = 1;
    int height_ = 1;
    float scale_ = 1;
    float offsetX_ = 0;
    float offsetY_ = 0;
};

}  // namespace frontend
