/*
 * Converts between the y-up reference screen and y-down window pixels with one scale and two
 * offsets fixed at construction.
 */
#include "frontend/Viewport.h"

#include <algorithm>
#include <cmath>

namespace frontend {

Viewport::Viewport(int pixelWidth, int pixelHeight)
    : width_(std::max(1, pixelWidth)), height_(std::max(1, pixelHeight)) {
    // The smaller ratio lets both sides fit: 540 x 1200 gives min(0.5, 0.625) = 0.5, leaving 120
    // spare rows above and below.
    scale_ = std::min(static_cast<float>(width_) / referenceWidth, static_cast<float>(height_) / referenceHeight);
    // Whole-pixel offsets keep one-pixel lines crisp.
    offsetX_ = std::floor((static_cast<float>(width_) - referenceWidth * scale_) / 2);
    offsetY_ = std::floor((static_cast<float>(height_) - referenceHeight * scale_) / 2);
}

PixelRect Viewport::ToPixels(float x, float y, float w, float h) const {
    return {offsetX_ + x * scale_, offsetY_ + (referenceHeight - y - h) * scale_, w * scale_, h * scale_};
}

void Viewport::ToReference(float px, float py, float& x, float& y) const {
    x = (px - offsetX_) / scale_;
    y = referenceHeight - (py - offsetY_) / scale_;
}

}  // namespace frontend
