#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "frontend/SpriteLibrary.h"
#include "frontend/Theme.h"
#include "frontend/Viewport.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace frontend {

// Draws code-drawn sprites and plain pictures: nine-sliced where the sprite has borders (corners
// keep their size, edges and middle stretch), aspect-kept for round sprites, tinted by colour.
class SpritePainter {
public:
    SpritePainter(SDL_Renderer* renderer, SpriteLibrary& sprites);
    ~SpritePainter();
    SpritePainter(const SpritePainter&) = delete;
    SpritePainter& operator=(const SpritePainter&) = delete;

    // `unitScale` is window pixels per reference unit (slice borders are in reference units);
    // `angle` in degrees, clockwise. False when there is no such sprite.
    bool Draw(std::string_view sprite, const PixelRect& dst, Rgba tint, float unitScale, float angle = 0,
              bool preserveAspect = false);
    void Draw(const Sprite& sprite, const PixelRect& dst, Rgba tint, float unitScale, float angle = 0,
              bool preserveAspect = false);
    // Where a sliced sprite's middle lands in `dst` (the corners and edges around it).
    static PixelRect Middle(const Sprite& sprite, const PixelRect& dst, float unitScale);
    bool Has(std::string_view sprite) { return sprites_.Find(sprite) != nullptr; }
    // A sliced sprite at this size is drawn from its composed picture (whole pixels, so the same
    // under any clip), not stretched piece by piece.
    // Asking keeps it: what stays on the screen is not dropped for going undrawn.
    bool Composed(const Sprite& sprite, const PixelRect& dst, Rgba tint, float unitScale);
    // Compose a sliced sprite the first time a size is drawn, not the second: a renderer that
    // redraws parts of a frame needs every size drawn the same way each time.
    void SetComposeAtOnce(bool on) { composeAtOnce_ = on; }
    // A flat rectangle, for images without a sprite.
    void Fill(const PixelRect& dst, Rgba color);
    // An RGBA picture (a downloaded avatar); `key` identifies it, `version` changes when its
    // pixels do, so the texture is rebuilt only then.
    // `round`: through a circle inscribed in the picture, its edge anti-aliased.
    void DrawPicture(const void* key, unsigned version, int width, int height, const unsigned char* rgba,
                     const PixelRect& dst, Rgba tint, bool round = false);
    void Forget(const void* key);
    // Drops pictures not drawn for a while (their widgets are gone); call once a frame.
    void EndFrame();

private:
    struct Picture {
        SDL_Texture* texture = nullptr;
        unsigned version = 0;
        bool round = false;
        unsigned long long lastUsed = 0;
    };
    struct SliceKey {
        const Sprite* sprite;
        int width, height;
        std::uint32_t tint;
        std::uint32_t scaleBits;
        bool operator<(const SliceKey& o) const;
    };
    struct Slices {
        SDL_Texture* texture = nullptr;
        int x1 = 0, x2 = 0, y1 = 0, y2 = 0;  // the middle, in the texture
        int uses = 0;
        unsigned long long lastUsed = 0;
    };
    unsigned long long frame_ = 0;
    SDL_Texture* Texture(const Sprite& s);
    void DrawSliced(const Sprite& s, SDL_Texture* t, const PixelRect& dst, Rgba tint, float unitScale);
    void DrawNine(const Sprite& s, SDL_Texture* t, const PixelRect& dst, Rgba tint, float unitScale);
    bool Compose(Slices& e, const Sprite& s, int w, int h, Rgba tint, float unitScale);

    SDL_Renderer* renderer_;
    SpriteLibrary& sprites_;
    std::map<std::string, SDL_Texture*, std::less<>> textures_;
    std::map<const void*, Picture> pictures_;
    std::map<SliceKey, Slices> slices_;
    bool composeAtOnce_ = false;
};

}  // namespace frontend
