/*
 * Turns markup into laid-out text and puts it on the renderer, with two caches that share one
 * frame counter. A caller gets a block from Layout and hands it to Draw, which asks RunTexture for
 * the letters and GlowTexture for the halo behind them; both fill the same texture map. Each
 * lookup stamps its entry with the current frame. EndFrame advances the counter and drops entries
 * whose stamp has grown old, so without it the caches would just grow.
 */
#include "frontend/TextPainter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace frontend {

namespace {

// Frames an unused texture or layout survives: long enough that a blinking or scrolling label
// does not re-render, short enough that a 1,000-row list does not keep every row.
constexpr std::uint64_t kKeepFrames = 180;

// Names a run by its text and font settings, leaving out position and colour so each caller adds
// what its own texture depends on. "Hi" with script value 0, bold, no style bits and 40 pixels
// gives Hi, the separator, then 0:b:0:40.
std::string RunKey(const TextRun& run) {
    std::string key = run.text;
    key.push_back('\x1f');
    key += std::to_string(static_cast<int>(run.script)) + ":" + (run.bold ? "b" : "r") + ":" +
           std::to_string(run.styleBits) + ":" + std::to_string(run.pixelSize);
    return key;
}

// Box blur along one axis, three passes approximate a Gaussian.
void Blur(std::vector<float>& a, int w, int h, int radius) {
    if (radius <= 0) return;
    std::vector<float> tmp(a.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int axis = 0; axis < 2; ++axis) {
            const int n = axis == 0 ? w : h, lines = axis == 0 ? h : w;
            const float inv = 1.0f / static_cast<float>(2 * radius + 1);
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> float& {
                    const int idx = axis == 0 ? l * w + i : i * w + l;
                    return a[static_cast<std::size_t>(idx)];
                };
                float sum = 0;
                for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? at(i) : 0.0f;
                for (int i = 0; i < n; ++i) {
                    const int idx = axis == 0 ? l * w + i : i * w + l;
                    tmp[static_cast<std::size_t>(idx)] = sum * inv;
                    const int add = i + radius + 1, sub = i - radius;
                    if (add < n) sum += at(add);
                    if (sub >= 0) sum -= at(sub);
                }
            }
            // The loops wrote every cell of tmp, so a swap is enough to feed this axis's result to
            // the next one.
            a.swap(tmp);
        }
    }
}

}  // namespace

TextPainter::TextPainter(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}

// Must run while the renderer still exists, since SDL destroys a renderer's textures along with
// it.
TextPainter::~TextPainter() {
    for (auto& [key, e] : textures_) {
        if (e.texture != nullptr) SDL_DestroyTexture(e.texture);
    }
}

const TextBlock& TextPainter::Layout(std::string_view markup, const TextStyle& style, float wrapWidth) {
    // Every label asks every frame: the style goes into the key as its bytes, not as text.
    struct StyleBits {
        float pixelSize, unitScale, lineSpacing, lineGap;
        long wrap;
        std::uint8_t r, g, b, a, bold, align, rich;
    } bits;
    std::memset(&bits, 0, sizeof bits);  // padding too: the bytes are the key
    bits.pixelSize = style.pixelSize;
    bits.unitScale = style.unitScale;
    bits.lineSpacing = style.lineSpacing;
    bits.lineGap = style.lineGap;
    bits.wrap = std::lround(wrapWidth);
    bits.r = style.color.r;
    bits.g = style.color.g;
    bits.b = style.color.b;
    bits.a = style.color.a;
    bits.bold = style.bold;
    bits.align = static_cast<std::uint8_t>(style.align);
    bits.rich = style.rich;
    std::string key;
    key.reserve(markup.size() + 1 + sizeof bits);
    key.append(markup);
    key.push_back('\x1e');
    key.append(reinterpret_cast<const char*>(&bits), sizeof bits);
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
        // Hashed before the key is moved into the map. Setting the lowest bit keeps the id from
        // being 0, the value a block has until a cache sets it.
        const std::uint64_t id = std::hash<std::string>{}(key) | 1;
        it = layouts_.emplace(std::move(key), LayoutEntry{TextLayout::Layout(fonts_, markup, style, wrapWidth), 0})
                 .first;
        it->second.block.key = id;
    }
    it->second.lastUsed = frame_;
    // An unordered_map does not move its elements when it grows, so the reference outlives later
    // Layout calls, until EndFrame erases the entry.
    return it->second.block;
}

// The run's colour is in the texture, so drawing it is a plain blend (a software renderer's
// fast path), with only a fade left to modulate.
TextPainter::Entry* TextPainter::RunTexture(const TextRun& run) {
    std::string key = RunKey(run);
    // Alpha is left out of the key and the text is rendered opaque, so a fading label keeps one
    // texture instead of making one per step.
    key += "\x1c" + std::to_string(run.color.r) + "," + std::to_string(run.color.g) + "," + std::to_string(run.color.b);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Entry e;
        TTF_Font* font = fonts_.Get(run.script, run.bold, run.pixelSize, run.styleBits);
        SDL_Surface* s =
            font ? TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{run.color.r, run.color.g, run.color.b, 255})
                 : nullptr;
        if (s != nullptr) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.width = s->w;
            e.height = s->h;
            SDL_FreeSurface(s);
            if (e.texture != nullptr) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        }
        // A failed render is stored as well, with a null texture, so later frames skip the run
        // instead of trying it again each time.
        it = textures_.emplace(key, e).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

// Makes a white halo from the run's own coverage, blurred on the CPU. Draw tints it, so the glow
// colour is not in the key and one texture serves every colour at this radius and blur.
TextPainter::Entry* TextPainter::GlowTexture(const TextRun& run, int radius, int blur) {
    const std::string key = RunKey(run) + "\x1dglow" + std::to_string(radius) + ":" + std::to_string(blur);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Entry e;
        TTF_Font* font = fonts_.Get(run.script, run.bold, run.pixelSize, run.styleBits);
        SDL_Surface* text =
            font ? TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
        SDL_Surface* rgba = text ? SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (text != nullptr) SDL_FreeSurface(text);
        if (rgba != nullptr) {
            // Room for the halo to spread past the letters on each side. Radius 10 and blur 5 give
            // 20, so a 100 x 40 run becomes 140 x 80.
            const int pad = radius + blur * 2;
            const int w = rgba->w + 2 * pad, h = rgba->h + 2 * pad;
            std::vector<float> a(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0f);
            SDL_LockSurface(rgba);
            for (int y = 0; y < rgba->h; ++y) {
                const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
                for (int x = 0; x < rgba->w; ++x) {
                    a[static_cast<std::size_t>((y + pad) * w + x + pad)] = row[x * 4 + 3] / 255.0f;
                }
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
            // Dilate by spreading with a blur and lifting the result, then soften the edge.
            Blur(a, w, h, std::max(1, radius / 2));
            // Cells the blur left at a third or more become solid, which fattens the letters: 0.2
            // rises to 0.6, 0.4 to 1.
            for (float& v : a) v = std::min(1.0f, v * 3.0f);
            Blur(a, w, h, blur);
            SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
            if (out != nullptr) {
                SDL_LockSurface(out);
                for (int y = 0; y < h; ++y) {
                    auto* row = static_cast<std::uint8_t*>(out->pixels) + y * out->pitch;
                    for (int x = 0; x < w; ++x) {
                        // White even where alpha is 0: the shape lives in alpha alone, and the
                        // colour set by Draw tints all of it alike.
                        row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
                        row[x * 4 + 3] = static_cast<std::uint8_t>(
                            std::lround(std::clamp(a[static_cast<std::size_t>(y * w + x)], 0.0f, 1.0f) * 255));
                    }
                }
                SDL_UnlockSurface(out);
                e.texture = SDL_CreateTextureFromSurface(renderer_, out);
                e.width = w;
                e.height = h;
                e.padding = pad;
                SDL_FreeSurface(out);
                if (e.texture != nullptr) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            }
        }
        it = textures_.emplace(key, e).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

void TextPainter::Draw(const TextBlock& block, float x, float y, float alpha, const Glow* glow) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Returning here also leaves the textures unstamped, so those of a label held at zero alpha
    // age out.
    if (alpha <= 0) return;
    if (glow != nullptr && glow->dilate > 0.01f) {
        const int radius = std::max(1, static_cast<int>(std::lround(glow->radius * std::min(glow->dilate, 2.0f))));
        // A quarter of the radius at softness 0, three quarters at 1, and at least 1 pixel: radius
        // 10 with softness 0.5 blurs by 5.
        const int blur =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(radius) *
                                                     (0.25f + 0.5f * std::clamp(glow->softness, 0.0f, 1.0f)))));
        // The glows of all runs go down before any letters, so one run's halo cannot cover its
        // neighbour's glyphs.
        for (const TextRun& run : block.runs) {
            Entry* e = GlowTexture(run, radius, blur);
            if (e == nullptr) continue;
            SDL_SetTextureColorMod(e->texture, glow->color.r, glow->color.g, glow->color.b);
            SDL_SetTextureAlphaMod(e->texture, static_cast<Uint8>(glow->color.a * alpha));
            const SDL_FRect dst{std::round(x + run.x) - static_cast<float>(e->padding),
                                std::round(y + run.y) - static_cast<float>(e->padding), static_cast<float>(e->width),
                                static_cast<float>(e->height)};
            SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
        }
    }
    for (const TextRun& run : block.runs) {
        Entry* e = RunTexture(run);
        if (e == nullptr) continue;
        SDL_SetTextureAlphaMod(e->texture, static_cast<Uint8>(std::lround(run.color.a * alpha)));
        // Whole pixels keep glyphs sharp.
        const SDL_FRect dst{std::round(x + run.x), std::round(y + run.y), static_cast<float>(e->width),
                            static_cast<float>(e->height)};
        SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
    }
}

void TextPainter::EndFrame() {
    ++frame_;
    // Sweeps on every 60th frame. An entry last used in frame 100 is 140 frames old at 240 and
    // stays, 200 old at 300 and goes.
    if (frame_ % 60 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        it = frame_ - it->second.lastUsed > kKeepFrames ? layouts_.erase(it) : std::next(it);
    }
}

}  // namespace frontend
