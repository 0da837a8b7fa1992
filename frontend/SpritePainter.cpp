#include "frontend/SpritePainter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace frontend {

SpritePainter::SpritePainter(SDL_Renderer* renderer, SpriteLibrary& sprites) : renderer_(renderer), sprites_(sprites) {}

SpritePainter::~SpritePainter() {
    for (auto& [name, t] : textures_) {
        if (t != nullptr) SDL_DestroyTexture(t);
    }
    for (auto& [key, p] : pictures_) {
        if (p.texture != nullptr) SDL_DestroyTexture(p.texture);
    }
}

SDL_Texture* SpritePainter::Texture(const Sprite& s) {
    if (auto it = textures_.find(s.name); it != textures_.end()) return it->second;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s.width, s.height);
    if (t != nullptr) {
        SDL_UpdateTexture(t, nullptr, s.rgba.data(), s.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    textures_.emplace(s.name, t);
    return t;
}

bool SpritePainter::Draw(std::string_view name, const PixelRect& dst, Rgba tint, float unitScale, float angle,
                         bool preserveAspect) {
    const Sprite* s = sprites_.Find(name);
    if (s == nullptr) return false;
    SDL_Texture* t = Texture(*s);
    if (t == nullptr || tint.a == 0 || dst.w <= 0 || dst.h <= 0) return true;
    if (s->tintable) {
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    } else {
        SDL_SetTextureColorMod(t, 255, 255, 255);
    }
    SDL_SetTextureAlphaMod(t, tint.a);

    if (!s->Sliced()) {
        SDL_FRect out{dst.x, dst.y, dst.w, dst.h};
        if (s->keepAspect || preserveAspect) {
            const float k = std::min(dst.w / static_cast<float>(s->width), dst.h / static_cast<float>(s->height));
            out.w = static_cast<float>(s->width) * k;
            out.h = static_cast<float>(s->height) * k;
            out.x = dst.x + (dst.w - out.w) / 2;
            out.y = dst.y + (dst.h - out.h) / 2;
        }
        if (angle != 0) {
            SDL_RenderCopyExF(renderer_, t, nullptr, &out, angle, nullptr, SDL_FLIP_NONE);
        } else {
            SDL_RenderCopyF(renderer_, t, nullptr, &out);
        }
        return true;
    }

    // Borders in window pixels, shrunk together when the rectangle is smaller than the corners.
    float l = s->border[0] * unitScale, top = s->border[1] * unitScale, r = s->border[2] * unitScale, b = s->border[3] * unitScale;
    const float kx = (l + r) > dst.w ? dst.w / (l + r) : 1.0f;
    const float ky = (top + b) > dst.h ? dst.h / (top + b) : 1.0f;
    l *= kx;
    r *= kx;
    top *= ky;
    b *= ky;
    const float sw = static_cast<float>(s->width), sh = static_cast<float>(s->height);
    const float sx[4] = {0, s->border[0], sw - s->border[2], sw};
    const float sy[4] = {0, s->border[1], sh - s->border[3], sh};
    const float dx[4] = {dst.x, dst.x + l, dst.x + dst.w - r, dst.x + dst.w};
    const float dy[4] = {dst.y, dst.y + top, dst.y + dst.h - b, dst.y + dst.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{static_cast<int>(sx[col]), static_cast<int>(sy[row]), static_cast<int>(sx[col + 1] - sx[col]),
                               static_cast<int>(sy[row + 1] - sy[row])};
            const SDL_FRect out{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (src.w <= 0 || src.h <= 0 || out.w <= 0 || out.h <= 0) continue;
            if (row == 1 && col == 1 && s->flatCenter && tint.a == 255) {
                const Rgba c = s->tintable ? Rgba{static_cast<std::uint8_t>(s->centerColor.r * tint.r / 255), static_cast<std::uint8_t>(s->centerColor.g * tint.g / 255),
                                                  static_cast<std::uint8_t>(s->centerColor.b * tint.b / 255), 255}
                                           : s->centerColor;
                // Whole pixels, so the fill meets the stretched edges without a seam.
                const float fx0 = std::floor(out.x), fy0 = std::floor(out.y);
                Fill(PixelRect{fx0, fy0, std::ceil(out.x + out.w) - fx0, std::ceil(out.y + out.h) - fy0}, c);
                continue;
            }
            SDL_RenderCopyF(renderer_, t, &src, &out);
        }
    }
    return true;
}

void SpritePainter::Fill(const PixelRect& dst, Rgba color) {
    if (color.a == 0) return;
    // Opaque fills copy instead of blending: a software renderer blends pixel by pixel.
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    const SDL_FRect r{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderFillRectF(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

namespace {
// The picture's pixels with their alpha scaled by how much of each lies inside the inscribed
// circle: about one pixel of soft edge instead of a stair-step.
std::vector<unsigned char> RoundMasked(int width, int height, const unsigned char* rgba) {
    std::vector<unsigned char> out(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const float cx = static_cast<float>(width) / 2, cy = static_cast<float>(height) / 2;
    const float radius = static_cast<float>(std::min(width, height)) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            unsigned char& a = out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + 3];
            a = static_cast<unsigned char>(std::lround(a * coverage));
        }
    }
    return out;
}
}  // namespace

void SpritePainter::DrawPicture(const void* key, unsigned version, int width, int height, const unsigned char* rgba,
                                const PixelRect& dst, Rgba tint, bool round) {
    if (width <= 0 || height <= 0 || rgba == nullptr) return;
    Picture& p = pictures_[key];
    if (p.texture == nullptr || p.version != version || p.round != round) {
        if (p.texture != nullptr) SDL_DestroyTexture(p.texture);
        p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        p.version = version;
        p.round = round;
        if (p.texture == nullptr) return;
        if (round) {
            SDL_UpdateTexture(p.texture, nullptr, RoundMasked(width, height, rgba).data(), width * 4);
        } else {
            SDL_UpdateTexture(p.texture, nullptr, rgba, width * 4);
        }
        // Scaled smoothly: a masked edge drawn larger than its pixels stays soft.
        SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    }
    p.lastUsed = frame_;
    SDL_SetTextureColorMod(p.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(p.texture, tint.a);
    const SDL_FRect out{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopyF(renderer_, p.texture, nullptr, &out);
}

void SpritePainter::Forget(const void* key) {
    auto it = pictures_.find(key);
    if (it == pictures_.end()) return;
    if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
    pictures_.erase(it);
}

void SpritePainter::EndFrame() {
    ++frame_;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend
