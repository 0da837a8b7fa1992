/*
 * Paints shapes in software onto a grid of float pixels with straight alpha. A shape is a function
 * from a point to a signed distance, a shader one from a point to a colour. Fill evaluates both at
 * pixel centres and composites the result over earlier fills, so the order of the Fill calls is
 * the order of the layers. The makers of shapes and shaders return closures that own copies of
 * their arguments, which lets shapes nest freely. ToRgba8 turns the floats into bytes once the
 * painting is done.
 */
#include "frontend/SpriteCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace frontend {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

Paint Paint::From(Rgba c, float alphaScale) {
    return Paint{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f * alphaScale};
}

Paint Paint::Mix(const Paint& x, const Paint& y, float t) {
    t = Clamp01(t);
    return Paint{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// A zero or negative side becomes one pixel. The pixel count uses the clamped members, which works
// because the class declares width_ and height_ before pixels_.
SpriteCanvas::SpriteCanvas(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Paint{0, 0, 0, 0}) {}

void SpriteCanvas::Fill(const Distance& shape, const Shader& shader, float softness) {
    // The floor keeps the divisions by softness below away from zero.
    softness = std::max(softness, 0.5f);
    auto blend = [&](int x, int y, float coverage) {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        const Paint src = shader(px, py);
        const float sa = src.a * coverage;
        if (sa <= 0) return;
        Paint& dst =
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
        // Source-over for straight alpha: colours are weighted by their alphas and divided by the
        // new alpha. Over an empty pixel this gives back the source colour unchanged, so soft
        // edges don't pick up the black of the cleared canvas.
        const float outA = sa + dst.a * (1 - sa);
        if (outA <= 0) return;
        dst.r = (src.r * sa + dst.r * dst.a * (1 - sa)) / outA;
        dst.g = (src.g * sa + dst.g * dst.a * (1 - sa)) / outA;
        dst.b = (src.b * sa + dst.b * dst.a * (1 - sa)) / outA;
        dst.a = outA;
    };
    // A distance changes by at most one per pixel, so a pixel d beyond the edge ramp has the
    // next d pixels of its row beyond it too (left alone), and one deep inside has its next
    // neighbours wholly covered: most of a canvas needs no distance at all.
    const float edge = 0.5f * softness;
    // Slack for rounding in the distance, so that a skip stops short of the ramp.
    constexpr float kMargin = 1.0f / 64;
    for (int y = 0; y < height_; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = 0; x < width_;) {
            const float px = static_cast<float>(x) + 0.5f;
            const float d = shape(px, py);
            float coverage;
            if (softness <= 1.0f) {
                // With softness 1, d = 0.5 gives no coverage, d = 0 gives half and d = -0.5 gives
                // full.
                coverage = Clamp01(0.5f - d / softness);
            } else {
                // Smooth ramp centred on the edge, so a blurred shape keeps its size.
                const float t = Clamp01(0.5f - d / softness);
                // With softness 14 and d = 3.5, t is 0.25 and the coverage about 0.156.
                coverage = t * t * (3 - 2 * t);
            }
            if (coverage > 0) blend(x, y, coverage);
            ++x;
            if (d > edge + kMargin) {
                // With softness 1 and d = 10 this skips 9 pixels after the current one. The limit
                // of one canvas width keeps the cast to int in range for a huge distance.
                x += static_cast<int>(std::min(d - edge - kMargin, static_cast<float>(width_)));
            } else if (d < -edge - kMargin) {
                const int end = x + static_cast<int>(std::min(-edge - kMargin - d, static_cast<float>(width_)));
                for (; x < std::min(end, width_); ++x) blend(x, y, 1.0f);
            }
        }
    }
}

void SpriteCanvas::Fill(const Distance& shape, Paint paint, float softness) {
    Fill(
        shape, [paint](float, float) { return paint; }, softness);
}

Paint SpriteCanvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Paint{0, 0, 0, 0};
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

std::vector<std::uint8_t> SpriteCanvas::ToRgba8() const {
    std::vector<std::uint8_t> out(pixels_.size() * 4);
    // std::lround of a value that is never negative: a float plus one half is exact in a double.
    auto byte = [](float v) {
        const float x = Clamp01(v) * 255.0f;
        // A NaN passes through the clamp but fails this comparison, so it becomes 0 rather than an
        // undefined cast. A value of 0.5 gives 127.5 and rounds up to 128.
        return x >= 0 ? static_cast<std::uint8_t>(static_cast<double>(x) + 0.5) : std::uint8_t{0};
    };
    std::uint8_t* o = out.data();
    for (const Paint& p : pixels_) {
        o[0] = byte(p.r);
        o[1] = byte(p.g);
        o[2] = byte(p.b);
        o[3] = byte(p.a);
        o += 4;
    }
    return out;
}

// Folds the point into one quadrant and measures from the centre of the corner circle. The corners
// must come in order, since the clamp's upper bound may not be below zero. For 0,0 to 20,10 with
// radius 2, the point (23, 5) has qx = 5 and qy = -3, so the distance is 5 - 2 = 3.
SpriteCanvas::Distance SpriteCanvas::RoundedRect(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    radius = std::clamp(radius, 0.0f, std::min(hx, hy));
    return [=](float x, float y) {
        const float qx = std::abs(x - cx) - hx + radius;
        const float qy = std::abs(y - cy) - hy + radius;
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

SpriteCanvas::Distance SpriteCanvas::Circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return Length(x - cx, y - cy) - radius; };
}

SpriteCanvas::Distance SpriteCanvas::Ellipse(float cx, float cy, float rx, float ry) {
    // A scaled circle: exact enough for soft highlights, which is all it is used for.
    const float k = std::min(rx, ry);
    // Scaling by the smaller radius keeps the change within one per pixel, which the skipping in
    // Fill relies on.
    return [=](float x, float y) { return (Length((x - cx) / rx, (y - cy) / ry) - 1.0f) * k; };
}

SpriteCanvas::Distance SpriteCanvas::Capsule(Point a, Point b, float halfWidth) {
    return [=](float x, float y) {
        const float pax = x - a.x, pay = y - a.y, bax = b.x - a.x, bay = b.y - a.y;
        const float len2 = bax * bax + bay * bay;
        // The nearest point's place along the segment, 0 at a and 1 at b. When the ends coincide
        // the shape is a disc around a.
        const float h = len2 > 0 ? Clamp01((pax * bax + pay * bay) / len2) : 0.0f;
        return Length(pax - bax * h, pay - bay * h) - halfWidth;
    };
}

SpriteCanvas::Distance SpriteCanvas::Polygon(std::vector<Point> points) {
    return [pts = std::move(points)](float x, float y) {
        if (pts.size() < 3) return 1e9f;
        float d = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Point& a = pts[i];
            const Point& b = pts[j];
            const float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
            const float len2 = ex * ex + ey * ey;
            const float h = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0.0f;
            d = std::min(d, Length(wx - ex * h, wy - ey * h));
            // Even-odd test: each edge crossed to the right of the point flips the side, so the
            // points may run either way round. The first condition rejects horizontal edges, which
            // keeps the divisor from being zero.
            if (((a.y > y) != (b.y > y)) && (x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)) inside = !inside;
        }
        return inside ? -d : d;
    };
}

SpriteCanvas::Distance SpriteCanvas::Arc(float cx, float cy, float radius, float halfWidth, float a0, float a1) {
    constexpr float twoPi = 2 * std::numbers::pi_v<float>;
    const Point p0{cx + radius * std::cos(a0), cy + radius * std::sin(a0)};
    const Point p1{cx + radius * std::cos(a1), cy + radius * std::sin(a1)};
    return [=](float x, float y) {
        float a = std::atan2(y - cy, x - cx);
        // The angle past the start, brought into one turn; a1 must not be below a0. For an arc
        // from -pi/2 to pi/2, a point straight to the left gives 1.5 pi, beyond the sweep of pi,
        // so the end caps decide.
        float rel = std::fmod(a - a0, twoPi);
        if (rel < 0) rel += twoPi;
        if (rel <= a1 - a0) return std::abs(Length(x - cx, y - cy) - radius) - halfWidth;
        // Outside the sweep: distance to the nearer round end cap.
        return std::min(Length(x - p0.x, y - p0.y), Length(x - p1.x, y - p1.y)) - halfWidth;
    };
}

SpriteCanvas::Distance SpriteCanvas::Union(Distance a, Distance b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

SpriteCanvas::Distance SpriteCanvas::Subtract(Distance a, Distance b) {
    // Negative only where the point is inside a and outside b.
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

SpriteCanvas::Distance SpriteCanvas::Outline(Distance a, float halfWidth) {
    // The band straddles the edge of a, so it is twice halfWidth across.
    return [a = std::move(a), halfWidth](float x, float y) { return std::abs(a(x, y)) - halfWidth; };
}

SpriteCanvas::Shader SpriteCanvas::VerticalGradient(Paint top, Paint bottom, float y0, float y1) {
    // Mix clamps t, so the end colours carry on beyond y0 and y1; an empty range gives top.
    return [=](float, float y) { return Paint::Mix(top, bottom, y1 > y0 ? (y - y0) / (y1 - y0) : 0.0f); };
}

SpriteCanvas::Shader SpriteCanvas::RadialGradient(Paint inner, Paint outer, float cx, float cy, float radius) {
    return
        [=](float x, float y) { return Paint::Mix(inner, outer, radius > 0 ? Length(x - cx, y - cy) / radius : 1.0f); };
}

}  // namespace frontend
