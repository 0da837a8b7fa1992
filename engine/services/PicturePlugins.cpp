/*
 * Scales, clamps and crops pictures stored as packed rows of four bytes per pixel. Crop passes its
 * selection through ClampSelection, which keeps the row copies inside the source; Bounded works
 * alone and averages a large picture down. The source picture is never changed, and no state is
 * kept between calls.
 */
#include "engine/services/PicturePlugins.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::Pictures {

namespace {

std::size_t At(int x, int y, int width) {
    // Byte offset of a pixel's first channel. The factors are widened before multiplying, so the
    // product is not limited to int. In a picture 10 wide, x 2 and y 1 give (10 + 2) * 4 = 48.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

}  // namespace

Texture Bounded(const Texture& picture, int maxEdge) {
    const int longer = std::max(picture.width, picture.height);
    // A maxEdge of zero or less means no limit, and the picture comes back as an unchanged copy.
    if (picture.Empty() || maxEdge <= 0 || longer <= maxEdge) {
        return picture;
    }
    const double scale = static_cast<double>(maxEdge) / longer;
    Texture out;
    // A very thin picture keeps at least one pixel: 1000 by 1 bounded to 100 would otherwise round
    // its height of 0.1 down to 0.
    out.width = std::max(1, static_cast<int>(std::lround(picture.width * scale)));
    out.height = std::max(1, static_cast<int>(std::lround(picture.height * scale)));
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    // A box filter: each output pixel averages the source pixels it covers, so a large photo
    // does not shimmer the way a nearest-pixel copy would.
    for (int y = 0; y < out.height; ++y) {
        const int y0 = static_cast<int>(y / scale);
        // The box has at least one row, so the count divided by below is never zero. Five rows
        // scaled to two (scale 0.4) give output row 0 the source rows 0 and 1, and output row 1
        // the rows 2 to 4.
        const int y1 = std::max(y0 + 1, std::min(picture.height, static_cast<int>((y + 1) / scale)));
        for (int x = 0; x < out.width; ++x) {
            const int x0 = static_cast<int>(x / scale);
            const int x1 = std::max(x0 + 1, std::min(picture.width, static_cast<int>((x + 1) / scale)));
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::size_t from = At(sx, sy, picture.width);
                    for (int c = 0; c < 4; ++c) sum[c] += picture.rgba[from + static_cast<std::size_t>(c)];
                }
            }
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            const std::size_t to = At(x, y, out.width);
            for (int c = 0; c < 4; ++c)
                out.rgba[to + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
    return out;
}

PixelRect ClampSelection(PixelRect s, int width, int height, float minAspect, float maxAspect) {
    if (minAspect > maxAspect) std::swap(minAspect, maxAspect);
    // Inside the picture first, then the aspect (which only shrinks, so it stays inside).
    const int left = std::clamp(s.x, 0, width);
    const int top = std::clamp(s.y, 0, height);
    const int right = std::clamp(s.x + s.width, 0, width);
    const int bottom = std::clamp(s.y + s.height, 0, height);
    // Each edge was clamped on its own, so what sticks out is cut off, not shifted in: x -10 with
    // width 30 leaves x 0 and width 20. A selection wholly outside ends with no width or height.
    PixelRect r{left, top, right - left, bottom - top};
    if (r.width <= 0 || r.height <= 0) return PixelRect{};
    // A limit of zero or less switches the aspect step off, which Crop relies on.
    if (minAspect > 0 && maxAspect > 0) {
        const float aspect = static_cast<float>(r.width) / static_cast<float>(r.height);
        if (aspect > maxAspect) {
            // Too wide: 300 by 100 with a maximum of 1.5 becomes 150 wide, and x moves right by 75
            // to keep the centre.
            const int w = std::max(1, static_cast<int>(std::floor(r.height * maxAspect)));
            r.x += (r.width - w) / 2;
            r.width = w;
        } else if (aspect < minAspect) {
            // Too tall: 100 by 300 with a minimum of 0.5 becomes 200 high, and y moves down by 50.
            const int h = std::max(1, static_cast<int>(std::floor(r.width / minAspect)));
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    return r;
}

Texture Crop(const Texture& picture, PixelRect s, bool oval, bool transparentBackground) {
    // The clamped selection can be smaller than the one asked for, so the output takes its size
    // from it.
    s = ClampSelection(s, picture.width, picture.height, 0, 0);
    Texture out;
    if (s.width <= 0 || s.height <= 0) return out;
    out.width = s.width;
    out.height = s.height;
    out.rgba.resize(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 4);
    const double rx = s.width / 2.0;
    const double ry = s.height / 2.0;
    for (int y = 0; y < s.height; ++y) {
        const auto from = picture.rgba.begin() + static_cast<std::ptrdiff_t>(At(s.x, s.y + y, picture.width));
        std::copy(from, from + static_cast<std::ptrdiff_t>(s.width) * 4,
                  out.rgba.begin() + static_cast<std::ptrdiff_t>(At(0, y, s.width)));
        if (!oval || !transparentBackground) continue;
        for (int x = 0; x < s.width; ++x) {
            // Distance of the pixel's centre from the middle, in radii. In a 4 by 4 crop the
            // corner has dx and dy of -0.75, which sum to 1.125 squared, so its alpha becomes 0;
            // the pixel beside it gives 0.625 and stays. The colour bytes are kept either way.
            const double dx = (x + 0.5 - rx) / rx;
            const double dy = (y + 0.5 - ry) / ry;
            if (dx * dx + dy * dy > 1.0) out.rgba[At(x, y, s.width) + 3] = 0;
        }
    }
    return out;
}

}  // namespace engine::Pictures
