/*
 * Draws sprites and caller-supplied pictures through an SDL renderer, keeping the textures it
 * makes in three caches: plain sprites by name, composed nine-slices by size and tint, and
 * pictures by the caller's key. A sprite goes from `Draw` through `Texture` to a single copy or,
 * when it has borders, to `DrawSliced`, which reuses or builds a composed texture and falls back
 * to `DrawNine`. `EndFrame` advances the frame counter that the draws stamp on composed slices and
 * pictures, and evicts those left idle; plain sprite textures stay until the destructor.
 */
#include "frontend/SpritePainter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace frontend {

SpritePainter::SpritePainter(SDL_Renderer* renderer, SpriteLibrary& sprites) : renderer_(renderer), sprites_(sprites) {}

// Frees the textures but not the renderer, which is only borrowed. SDL destroys a renderer's
// textures along with it, so the painter has to go first, or these calls would be handed textures
// that no longer exist.
SpritePainter::~SpritePainter() {
    for (auto& [name, t] : textures_) {
        if (t != nullptr) SDL_DestroyTexture(t);
    }
    for (auto& [key, p] : pictures_) {
        if (p.texture != nullptr) SDL_DestroyTexture(p.texture);
    }
    for (auto& [key, e] : slices_) {
        if (e.texture != nullptr) SDL_DestroyTexture(e.texture);
    }
}

// Uploads a sprite's pixels once and then finds them by name, so later changes to a sprite of the
// same name do not reach the screen. A failed creation is cached as null too: it is not retried,
// and callers must check the result.
SDL_Texture* SpritePainter::Texture(const Sprite& s) {
    if (auto it = textures_.find(s.name); it != textures_.end()) return it->second;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s.width, s.height);
    if (t != nullptr) {
        // The pitch is four bytes per pixel with no row padding, so `rgba` must hold width *
        // height * 4 bytes. RGBA32 names the byte order in memory, whatever the machine's
        // endianness.
        SDL_UpdateTexture(t, nullptr, s.rgba.data(), s.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    textures_.emplace(s.name, t);
    return t;
}

// False means the name is unknown. True does not promise visible pixels: a transparent tint, an
// empty rectangle or a failed texture still returns true.
bool SpritePainter::Draw(std::string_view name, const PixelRect& dst, Rgba tint, float unitScale, float angle,
                         bool preserveAspect) {
    const Sprite* found = sprites_.Find(name);
    if (found == nullptr) return false;
    Draw(*found, dst, tint, unitScale, angle, preserveAspect);
    return true;
}

void SpritePainter::Draw(const Sprite& sprite, const PixelRect& dst, Rgba tint, float unitScale, float angle,
                         bool preserveAspect) {
    const Sprite* s = &sprite;
    SDL_Texture* t = Texture(*s);
    if (t == nullptr || tint.a == 0 || dst.w <= 0 || dst.h <= 0) return;
    // Colour and alpha modulation stay on the shared texture between draws, so both are set afresh
    // here. `DrawNine` relies on this, as it sets neither itself.
    if (s->tintable) {
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    } else {
        SDL_SetTextureColorMod(t, 255, 255, 255);
    }
    SDL_SetTextureAlphaMod(t, tint.a);

    // Rotation and aspect fitting apply only to sprites without borders; a sliced sprite ignores
    // `angle` and `preserveAspect`.
    if (!s->Sliced()) {
        SDL_FRect out{dst.x, dst.y, dst.w, dst.h};
        if (s->keepAspect || preserveAspect) {
            // The smaller ratio fits the whole picture inside the rectangle, and the rest is split
            // evenly. A 64x32 sprite in 100x100 gets k = min(1.5625, 3.125), so it is drawn 100x50
            // and moved down by 25.
            const float k = std::min(dst.w / static_cast<float>(s->width), dst.h / static_cast<float>(s->height));
            out.w = static_cast<float>(s->width) * k;
            out.h = static_cast<float>(s->height) * k;
            out.x = dst.x + (dst.w - out.w) / 2;
            out.y = dst.y + (dst.h - out.h) / 2;
        }
        // The angle is in degrees, clockwise, and the null centre makes the sprite turn about the
        // middle of `out`, after any aspect fitting.
        if (angle != 0) {
            SDL_RenderCopyExF(renderer_, t, nullptr, &out, angle, nullptr, SDL_FLIP_NONE);
        } else {
            SDL_RenderCopyF(renderer_, t, nullptr, &out);
        }
        return;
    }

    DrawSliced(*s, t, dst, tint, unitScale);
}

// Draws the nine cells straight from the sprite's texture. `Middle` decides the scaled insets, and
// the differences below recover them, so cuts in the source (sx, sy) and on the target (dx, dy)
// pair up by index.
void SpritePainter::DrawNine(const Sprite& sprite, SDL_Texture* t, const PixelRect& dst, Rgba tint, float unitScale) {
    const Sprite* s = &sprite;
    const PixelRect mid = Middle(*s, dst, unitScale);
    const float l = mid.x - dst.x, top = mid.y - dst.y, r = dst.x + dst.w - mid.x - mid.w,
                b = dst.y + dst.h - mid.y - mid.h;
    const float sw = static_cast<float>(s->width), sh = static_cast<float>(s->height);
    const float sx[4] = {0, s->border[0], sw - s->border[2], sw};
    const float sy[4] = {0, s->border[1], sh - s->border[3], sh};
    const float dx[4] = {dst.x, dst.x + l, dst.x + dst.w - r, dst.x + dst.w};
    const float dy[4] = {dst.y, dst.y + top, dst.y + dst.h - b, dst.y + dst.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{static_cast<int>(sx[col]), static_cast<int>(sy[row]),
                               static_cast<int>(sx[col + 1] - sx[col]), static_cast<int>(sy[row + 1] - sy[row])};
            const SDL_FRect out{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // A border of zero, or a rectangle fully taken up by its corners, leaves cells with no
            // area; they are skipped.
            if (src.w <= 0 || src.h <= 0 || out.w <= 0 || out.h <= 0) continue;
            // Only an opaque tint may take the shortcut, since the fill colour is built with full
            // alpha for tinted sprites; a translucent one copies the middle from the texture so
            // that it fades with the edges.
            if (row == 1 && col == 1 && s->flatCenter && tint.a == 255) {
                const Rgba c = s->tintable ? Rgba{static_cast<std::uint8_t>(s->centerColor.r * tint.r / 255),
                                                  static_cast<std::uint8_t>(s->centerColor.g * tint.g / 255),
                                                  static_cast<std::uint8_t>(s->centerColor.b * tint.b / 255), 255}
                                           : s->centerColor;
                // Whole pixels, so the fill meets the stretched edges without a seam.
                const float fx0 = std::floor(out.x), fy0 = std::floor(out.y);
                // Rounding outwards makes 10.4 to 30.7 a fill from 10 to 31. It can cover part of
                // the top and left cells, already drawn, while the right and bottom cells come
                // later and paint over it.
                Fill(PixelRect{fx0, fy0, std::ceil(out.x + out.w) - fx0, std::ceil(out.y + out.h) - fy0}, c);
                continue;
            }
            SDL_RenderCopyF(renderer_, t, &src, &out);
        }
    }
}

PixelRect SpritePainter::Middle(const Sprite& s, const PixelRect& dst, float unitScale) {
    // Borders in window pixels, shrunk together when the rectangle is smaller than the corners.
    float l = s.border[0] * unitScale, top = s.border[1] * unitScale, r = s.border[2] * unitScale,
          b = s.border[3] * unitScale;
    // Each axis shrinks on its own. Borders of 20 and 20 at scale 1.5 need 60 pixels; in a width
    // of 40, kx is 2/3, both become 20 and the middle has no width. Zero borders never reach the
    // division for a rectangle of non-negative size.
    const float kx = (l + r) > dst.w ? dst.w / (l + r) : 1.0f;
    const float ky = (top + b) > dst.h ? dst.h / (top + b) : 1.0f;
    l *= kx;
    r *= kx;
    top *= ky;
    b *= ky;
    // The clamp absorbs float rounding that could leave a shrunk middle slightly below zero.
    return PixelRect{dst.x + l, dst.y + top, std::max(0.0f, dst.w - l - r), std::max(0.0f, dst.h - top - b)};
}

namespace {

// std::lround of a value that is never negative: a float plus one half is exact in a double.
std::uint32_t RoundUp(float v) { return static_cast<std::uint32_t>(static_cast<double>(v) + 0.5); }

// Bilinear, on premultiplied alpha so that transparent texels bleed no colour into the edge.
// The taps of each column and row are found once, not once per pixel.
void ScalePiece(const Sprite& s, float sx, float sy, float sw, float sh, std::vector<std::uint32_t>& out, int outWidth,
                int dx, int dy, int dw, int dh, const float tint[3]) {
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // First and last texel of the piece, both inclusive: sx = 8 and sw = 16 give 8 to 23. Clamping
    // the taps to them keeps a neighbouring slice from bleeding in at the cut.
    const int xLo = static_cast<int>(sx), xHi = static_cast<int>(std::ceil(sx + sw)) - 1;
    const int yLo = static_cast<int>(sy), yHi = static_cast<int>(std::ceil(sy + sh)) - 1;
    struct Tap {
        int a, b;  // the two texels, inside the piece
        float f;   // how far towards b
    };
    auto tapsOf = [](float start, float length, int count, int lo, int hi) {
        std::vector<Tap> taps(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Maps the centre of output pixel i to texel space, where texel centres sit at whole
            // numbers. Stretching 4 texels from 8 over 8 pixels, pixel 0 gives 7.75, whose taps
            // both clamp to 8; pixel 1 gives 8.25, a quarter of the way from 8 to 9.
            const float u = start + (static_cast<float>(i) + 0.5f) * length / static_cast<float>(count) - 0.5f;
            const int t0 = static_cast<int>(std::floor(u));
            taps[static_cast<std::size_t>(i)] = {std::clamp(t0, lo, hi), std::clamp(t0 + 1, lo, hi),
                                                 u - static_cast<float>(t0)};
        }
        return taps;
    };
    const std::vector<Tap> columns = tapsOf(sx, sw, dw, xLo, xHi);
    const std::vector<Tap> rows = tapsOf(sy, sh, dh, yLo, yHi);
    const std::size_t stride = static_cast<std::size_t>(s.width) * 4;
    for (int j = 0; j < dh; ++j) {
        const Tap& row = rows[static_cast<std::size_t>(j)];
        const float fy = row.f;
        const std::uint8_t* line[2] = {s.rgba.data() + static_cast<std::size_t>(row.a) * stride,
                                       s.rgba.data() + static_cast<std::size_t>(row.b) * stride};
        // `out` is the whole composed image, not just this piece, so the row offset uses its full
        // width and the piece must fit inside it.
        std::uint32_t* o =
            &out[static_cast<std::size_t>(dy + j) * static_cast<std::size_t>(outWidth) + static_cast<std::size_t>(dx)];
        for (int i = 0; i < dw; ++i) {
            const Tap& col = columns[static_cast<std::size_t>(i)];
            const float fx = col.f;
            float acc[4] = {0, 0, 0, 0};
            // The weights add up to 1 and follow the order of `texel`: upper a, upper b, lower a,
            // lower b.
            const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            const std::uint8_t* texel[4] = {
                line[0] + static_cast<std::size_t>(col.a) * 4, line[0] + static_cast<std::size_t>(col.b) * 4,
                line[1] + static_cast<std::size_t>(col.a) * 4, line[1] + static_cast<std::size_t>(col.b) * 4};
            for (int k = 0; k < 4; ++k) {
                const float a = static_cast<float>(texel[k][3]) / 255.0f;
                for (int ch = 0; ch < 3; ++ch) acc[ch] += w[k] * static_cast<float>(texel[k][ch]) * a;
                acc[3] += w[k] * a;
            }
            std::uint32_t argb = 0;
            // Near-zero alpha would round to 0 anyway, so the pixel stays fully transparent and
            // the division below never meets a zero. That division restores straight alpha, which
            // SDL's blend mode expects: half opaque white and half clear texel give 127.5 / 0.5 =
            // 255 with alpha 128, not a grey edge.
            if (acc[3] > 0.0005f) {
                auto channel = [&](int ch) { return RoundUp(std::clamp(acc[ch] / acc[3] * tint[ch], 0.0f, 255.0f)); };
                argb = RoundUp(std::clamp(acc[3], 0.0f, 1.0f) * 255.0f) << 24 | channel(0) << 16 | channel(1) << 8 |
                       channel(2);
            }
            o[i] = argb;
        }
    }
}

}  // namespace

// Orders keys by everything that changes the composed pixels. The sprite counts by address, so it
// must stay in place and unchanged while its entries live.
bool SpritePainter::SliceKey::operator<(const SliceKey& o) const {
    return std::tie(sprite, width, height, tint, scaleBits) <
           std::tie(o.sprite, o.width, o.height, o.tint, o.scaleBits);
}

// A sliced sprite drawn at one size and tint twice in a row is composed into a texture of that
// size: four unscaled copies and a fill then replace nine stretched, tinted copies.
bool SpritePainter::Composed(const Sprite& s, const PixelRect& dst, Rgba tint, float unitScale) {
    // Rounding and key must match `DrawSliced` exactly, or this would miss textures that exist. It
    // only looks up, neither composing nor counting a use.
    const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
    const int w = static_cast<int>(std::lround(dst.x + dst.w)) - x0,
              h = static_cast<int>(std::lround(dst.y + dst.h)) - y0;
    // Alpha is left out because it is applied at draw time, so a fade reuses one texture. Sprites
    // that take no tint share one fixed value across all tints.
    SliceKey key{&s, w, h, s.tintable ? (static_cast<std::uint32_t>(tint.r) << 16 | tint.g << 8 | tint.b) : 0xffffffu,
                 0};
    // The scale takes part by its bits, since the same size at another scale has different
    // corners.
    std::memcpy(&key.scaleBits, &unitScale, sizeof key.scaleBits);
    const auto found = slices_.find(key);
    if (found == slices_.end() || found->second.texture == nullptr) return false;
    // Asking counts as use, which keeps `EndFrame` from evicting a texture whose caller relies on
    // the answer.
    found->second.lastUsed = frame_;
    return true;
}

void SpritePainter::DrawSliced(const Sprite& s, SDL_Texture* t, const PixelRect& dst, Rgba tint, float unitScale) {
    // Rounds the two edges rather than the width, so rectangles sharing an edge still meet. From
    // 10.4 with width 20.3, the edges are 10 and 31 and w is 21, though 20.3 alone would round to
    // 20.
    const int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
    const int w = static_cast<int>(std::lround(dst.x + dst.w)) - x0,
              h = static_cast<int>(std::lround(dst.y + dst.h)) - y0;
    // The product is taken in 64 bits so that it cannot overflow. Beyond 16,777,216 pixels, which
    // is 64 MiB at four bytes each, the sprite is drawn without composing.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 4096LL * 4096LL) {
        DrawNine(s, t, dst, tint, unitScale);
        return;
    }
    SliceKey key{&s, w, h, s.tintable ? (static_cast<std::uint32_t>(tint.r) << 16 | tint.g << 8 | tint.b) : 0xffffffu,
                 0};
    std::memcpy(&key.scaleBits, &unitScale, sizeof key.scaleBits);
    // Creates the entry on first sight, so that uses can be counted before there is a texture. Two
    // draws in one frame count as two, and other sizes may come between; the count lasts until
    // `EndFrame` drops the entry.
    Slices& e = slices_[key];
    e.lastUsed = frame_;
    if (e.texture == nullptr) {
        // A size seen once may be an animation passing through; compose only what stays.
        if (++e.uses < (composeAtOnce_ ? 1 : 2) || !Compose(e, s, w, h, tint, unitScale)) {
            // Also reached when `Compose` fails; the texture is then still null, so the next draw
            // tries again.
            DrawNine(s, t, dst, tint, unitScale);
            return;
        }
    }
    if (s.flatCenter && tint.a == 255) {
        // A translucent draw may have left its own alpha on this texture.
        SDL_SetTextureAlphaMod(e.texture, 255);
        // The frame around the middle, without overlap: top, bottom, left, right. For 100x60 with
        // cuts at 10 and 90, 10 and 50, that is two bands of 100x10 and two of 10x40, leaving
        // 80x40 for the fill.
        const SDL_Rect bands[4] = {
            {0, 0, w, e.y1}, {0, e.y2, w, h - e.y2}, {0, e.y1, e.x1, e.y2 - e.y1}, {e.x2, e.y1, w - e.x2, e.y2 - e.y1}};
        for (const SDL_Rect& b : bands) {
            if (b.w <= 0 || b.h <= 0) continue;
            const SDL_Rect out{x0 + b.x, y0 + b.y, b.w, b.h};
            SDL_RenderCopy(renderer_, e.texture, &b, &out);
        }
        // The bands have their tint baked in, but the fill bypasses the texture and must be tinted
        // here: a channel of 200 under a tint of 128 becomes 100.
        const Rgba c = s.tintable ? Rgba{static_cast<std::uint8_t>(s.centerColor.r * tint.r / 255),
                                         static_cast<std::uint8_t>(s.centerColor.g * tint.g / 255),
                                         static_cast<std::uint8_t>(s.centerColor.b * tint.b / 255), 255}
                                  : s.centerColor;
        Fill(PixelRect{static_cast<float>(x0 + e.x1), static_cast<float>(y0 + e.y1), static_cast<float>(e.x2 - e.x1),
                       static_cast<float>(e.y2 - e.y1)},
             c);
        return;
    }
    // The composed texture holds its flat middle as well, so one copy fades the whole sprite
    // evenly.
    SDL_SetTextureAlphaMod(e.texture, tint.a);
    const SDL_Rect out{x0, y0, w, h};
    SDL_RenderCopy(renderer_, e.texture, nullptr, &out);
}

// Builds the sprite at its final size in memory, tint included, and uploads it. Expects positive w
// and h. The entry is filled in only on success; on failure its texture stays null.
bool SpritePainter::Compose(Slices& e, const Sprite& s, int w, int h, Rgba tint, float unitScale) {
    const PixelRect mid = Middle(s, PixelRect{0, 0, static_cast<float>(w), static_cast<float>(h)}, unitScale);
    // Neighbouring cells share these rounded cuts, so the pieces meet without gaps or overlap.
    // `Middle` was given a rectangle at the origin, which makes the cuts local to the texture.
    const int xs[4] = {0, static_cast<int>(std::lround(mid.x)), static_cast<int>(std::lround(mid.x + mid.w)), w};
    const int ys[4] = {0, static_cast<int>(std::lround(mid.y)), static_cast<int>(std::lround(mid.y + mid.h)), h};
    const float sw = static_cast<float>(s.width), sh = static_cast<float>(s.height);
    const float sx[4] = {0, s.border[0], sw - s.border[2], sw};
    const float sy[4] = {0, s.border[1], sh - s.border[3], sh};
    const float k[3] = {s.tintable ? tint.r / 255.0f : 1.0f, s.tintable ? tint.g / 255.0f : 1.0f,
                        s.tintable ? tint.b / 255.0f : 1.0f};
    // Starts fully transparent, so anything `ScalePiece` leaves out stays clear.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A flat middle is filled when drawn opaque; composed, it is that colour.
            if (row == 1 && col == 1 && s.flatCenter) {
                const std::uint32_t c = 0xff000000u |
                                        static_cast<std::uint32_t>(std::lround(s.centerColor.r * k[0])) << 16 |
                                        static_cast<std::uint32_t>(std::lround(s.centerColor.g * k[1])) << 8 |
                                        static_cast<std::uint32_t>(std::lround(s.centerColor.b * k[2]));
                for (int y = ys[1]; y < ys[2]; ++y)
                    std::fill_n(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                        static_cast<std::size_t>(xs[1])],
                                xs[2] - xs[1], c);
                continue;
            }
            ScalePiece(s, sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row], pixels, w, xs[col], ys[row],
                       xs[col + 1] - xs[col], ys[row + 1] - ys[row], k);
        }
    }
    // ARGB8888 is a packed 32-bit value, matching the shifts that build each pixel on any byte
    // order.
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (e.texture == nullptr) return false;
    SDL_UpdateTexture(e.texture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    // Keeps the cuts, so that `DrawSliced` can split the texture into bands exactly where the
    // middle begins and ends.
    e.x1 = xs[1];
    e.x2 = xs[2];
    e.y1 = ys[1];
    e.y2 = ys[2];
    return true;
}

void SpritePainter::Fill(const PixelRect& dst, Rgba color) {
    if (color.a == 0) return;
    // Opaque fills copy instead of blending: a software renderer blends pixel by pixel.
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    const SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderFillRectF(renderer_, &r);
    // The blend mode belongs to the renderer, not to this call, so it goes back to blending for
    // whatever draws next; the draw colour is left as set.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

namespace {
// The picture's pixels with their alpha scaled by how much of each lies inside the inscribed
// circle: about one pixel of soft edge instead of a stair-step.
std::vector<unsigned char> RoundMasked(int width, int height, const unsigned char* rgba) {
    std::vector<unsigned char> out(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const float cx = static_cast<float>(width) / 2, cy = static_cast<float>(height) / 2;
    // The circle takes the shorter side and sits in the centre: a 100x60 picture keeps a disc of
    // radius 30 and its left and right parts become transparent.
    const float radius = static_cast<float>(std::min(width, height)) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            // Measured from the pixel's centre. With radius 50, a distance of 49.5 gives full
            // coverage, 50 gives half and 50.5 gives none.
            const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            unsigned char& a =
                out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                    3];
            // Multiplies the picture's own alpha instead of replacing it, so parts already
            // transparent stay so.
            a = static_cast<unsigned char>(std::lround(a * coverage));
        }
    }
    return out;
}
}  // namespace

void SpritePainter::DrawPicture(const void* key, unsigned version, int width, int height, const unsigned char* rgba,
                                const PixelRect& dst, Rgba tint, bool round) {
    // Checked before the cache, so a null `rgba` draws nothing even when the picture was uploaded
    // earlier.
    if (width <= 0 || height <= 0 || rgba == nullptr) return;
    Picture& p = pictures_[key];
    // The pixels are read again only when the version or roundness changes. Size is not compared,
    // so a picture with new dimensions needs a new version. An entry holds one look: drawing a key
    // both round and square uploads it again at each switch.
    if (p.texture == nullptr || p.version != version || p.round != round) {
        if (p.texture != nullptr) SDL_DestroyTexture(p.texture);
        // In the window's own layout: SDL's software renderer scales smoothly only between
        // surfaces of one format, and stretches pixel by pixel otherwise.
        p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        p.version = version;
        p.round = round;
        if (p.texture == nullptr) return;
        std::vector<unsigned char> argb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        const std::vector<unsigned char> masked =
            round ? RoundMasked(width, height, rgba) : std::vector<unsigned char>{};
        // The mask works on RGBA bytes, so it runs before the conversion; an unmasked picture is
        // converted straight from the caller's memory.
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, round ? masked.data() : rgba, width * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4);
        SDL_UpdateTexture(p.texture, nullptr, argb.data(), width * 4);
        // Scaled smoothly: a masked edge drawn larger than its pixels stays soft.
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    }
    p.lastUsed = frame_;
    // Set on each draw, cached or not, since the texture keeps the last caller's tint.
    SDL_SetTextureColorMod(p.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(p.texture, tint.a);
    const SDL_FRect out{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopyF(renderer_, p.texture, nullptr, &out);
}

// Drops a picture at once instead of waiting for it to go idle; an unknown key does nothing. Keys
// are compared as bare addresses, so call it when the object behind a key goes away: another
// object at that address with the same version would show the old picture.
void SpritePainter::Forget(const void* key) {
    auto it = pictures_.find(key);
    if (it == pictures_.end()) return;
    if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
    pictures_.erase(it);
}

// Meant to run once per frame, after the drawing, as idle time is counted in these calls and not
// in seconds.
void SpritePainter::EndFrame() {
    ++frame_;
    for (auto it = slices_.begin(); it != slices_.end();) {
        // An entry last used in frame 10 goes when the counter reaches 131. Sizes that were
        // counted but never composed leave the same way, which resets their count.
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            // Continues from the iterator that `erase` returns, because the erased one is no
            // longer valid.
            it = slices_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // An evicted picture is not lost: the next `DrawPicture` with its key uploads it again
        // from the caller's pixels.
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend
