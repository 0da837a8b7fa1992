#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "frontend/FontSet.h"
#include "frontend/TextLayout.h"
#include "frontend/Theme.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace frontend {

// The underlay glow behind a label's letters: `dilate` 0 is none, 1 spreads `radius` pixels.
struct Glow {
    float dilate = 0;
    float softness = 0;
    float radius = 10;
    Rgba color;
};

// Draws laid-out text: each run rendered once by SDL_ttf (HarfBuzz-shaped) into a texture in its
// colour, faded at draw time, so a fade costs nothing. Layouts and textures are kept
// while they are in use and dropped a few seconds after their label stops showing them.
class TextPainter {
public:
    TextPainter(SDL_Renderer* renderer, FontSet& fonts);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    const TextBlock& Layout(std::string_view markup, const TextStyle& style, float wrapWidth);
    // Draws `block` with its top left corner at (x, y) in window pixels; `alpha` fades it.
    void Draw(const TextBlock& block, float x, float y, float alpha, const Glow* glow);
    // Forgets what has not been used for a while; call once a frame.
    void EndFrame();

    std::size_t CachedTextures() const { return textures_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0, padding = 0;
        std::uint64_t lastUsed = 0;
    };
    struct LayoutEntry {
        TextBlock block;
        std::uint64_t lastUsed = 0;
    };
    Entry* RunTexture(const TextRun& run);
    Entry* GlowTexture(const TextRun& run, int radius, int blur);

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::string, Entry> textures_;
    std::unordered_map<std::string, LayoutEntry> layouts_;
};

}  // namespace frontend
