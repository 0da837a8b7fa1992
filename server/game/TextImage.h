#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vserver {

// An RGBA picture being drawn, rows top down.
struct Canvas {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    Canvas(int w, int h)
        : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}
    // Lays colour (r, g, b) over the pixel with the given opacity (0..1).
    void Blend(int x, int y, unsigned char r, unsigned char g, unsigned char b, float opacity);
};

// Text set in one font file, shaped by HarfBuzz (so Devanagari joins as it should) and drawn by
// FreeType with grey anti-aliasing.
class TextImage {
public:
    explicit TextImage(const std::string& fontFile);
    ~TextImage();
    TextImage(const TextImage&) = delete;
    TextImage& operator=(const TextImage&) = delete;

    // False when the font file could not be read: nothing is drawn then.
    bool Ok() const;
    // The advance of the shaped text at `px` pixels.
    int Width(const std::string& utf8, int px);
    // Draws the text centred on `centreX`, its baseline at `baseline`.
    void DrawCentred(Canvas& canvas, const std::string& utf8, int px, int centreX, int baseline, unsigned char r,
                     unsigned char g, unsigned char b);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vserver
