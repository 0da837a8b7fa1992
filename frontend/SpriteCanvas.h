#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "frontend/Theme.h"

namespace frontend {

// A colour in floats, straight alpha, for painting.
struct Paint {
    float r = 1, g = 1, b = 1, a = 1;
    static Paint From(Rgba c, float alphaScale = 1.0f);
    static Paint Mix(const Paint& x, const Paint& y, float t);
};

struct Point {
    float x = 0, y = 0;
};

// A small software canvas for drawing sprites by code: shapes are signed distance functions
// (negative inside, in pixels; image rows run top to bottom), filled with anti-aliased edges.
class SpriteCanvas {
public:
    using Distance = std::function<float(float x, float y)>;
    using Shader = std::function<Paint(float x, float y)>;

    SpriteCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Composites the shape over what is there. `softness` is the width of the edge ramp in
    // pixels: 1 is a crisp anti-aliased edge, larger values blur (shadows, glows).
    void Fill(const Distance& shape, const Shader& shader, float softness = 1.0f);
    void Fill(const Distance& shape, Paint paint, float softness = 1.0f);

    Paint At(int x, int y) const;
    std::vector<std::uint8_t> ToRgba8() const;

    // Shapes.
    static Distance RoundedRect(float x0, float y0, float x1, float y1, float radius);
    static Distance Circle(float cx, float cy, float radius);
    static Distance Ellipse(float cx, float cy, float rx, float ry);
    static Distance Capsule(Point a, Point b, float halfWidth);
    static Distance Polygon(std::vector<Point> points);
    // An arc of a circle drawn as a band of the given half width, from angle a0 to a1 in
    // radians (0 points right, angles grow clockwise on screen because rows run downwards).
    static Distance Arc(float cx, float cy, float radius, float halfWidth, float a0, float a1);
    static Distance Union(Distance a, Distance b);
    static Distance Subtract(Distance a, Distance b);
    static Distance Outline(Distance a, float halfWidth);

    // Shaders.
    static Shader VerticalGradient(Paint top, Paint bottom, float y0, float y1);
    static Shader RadialGradient(Paint inner, Paint outer, float cx, float cy, float radius);

private:
    int width_;
    int height_;
    std::vector<Paint> pixels_;
};

}  // namespace frontend
