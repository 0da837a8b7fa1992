#include "frontend/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "i18n/QuickKrutidevToUnicode.h"
#include "engine/services/Log.h"
#include "engine/services/Texture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Material.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
// Toggle.h uses ToggleGroup without including it.
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Toggle.h"
#include "frontend/SdlWindow.h"

namespace frontend {

namespace {

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Rgba ToRgba(const engine::Color& c) { return Rgba{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

Rgba Shade(Rgba c, float k) {
    return Rgba{Byte(c.r / 255.0f * k), Byte(c.g / 255.0f * k), Byte(c.b / 255.0f * k), c.a};
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// Which way a label's text sits in its rectangle.
void Alignment(engine::TextAlignment a, HorizontalAlign& h, float& v) {
    using engine::TextAlignment;
    switch (a) {
        case TextAlignment::TopLeft: h = HorizontalAlign::Left; v = 0; break;
        case TextAlignment::Top: h = HorizontalAlign::Center; v = 0; break;
        case TextAlignment::TopRight: h = HorizontalAlign::Right; v = 0; break;
        case TextAlignment::Left: h = HorizontalAlign::Left; v = 0.5f; break;
        case TextAlignment::Center: h = HorizontalAlign::Center; v = 0.5f; break;
        case TextAlignment::Right: h = HorizontalAlign::Right; v = 0.5f; break;
        case TextAlignment::BottomLeft: h = HorizontalAlign::Left; v = 1; break;
        case TextAlignment::Bottom: h = HorizontalAlign::Center; v = 1; break;
        case TextAlignment::BottomRight: h = HorizontalAlign::Right; v = 1; break;
    }
}

// The label inside an input field that shows what was typed: "Text" if there is one, else the
// first label that is not the placeholder.
const engine::GameObject* FieldTextObject(const engine::GameObject& o, const engine::InputField& f) {
    const engine::GameObject* first = nullptr;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        const engine::GameObject* c = o.GetChild(i);
        if (c == f.placeholder || c->GetComponent<engine::Label>() == nullptr) continue;
        if (c->name == "Text") return c;
        if (first == nullptr) first = c;
    }
    return first;
}

void WarnOnce(const std::string& spriteName) {
    static std::set<std::string> warned;
    if (warned.insert(spriteName).second) engine::Log::Shared().Warning("Sprite not found: " + spriteName + " (drawn as a plain rectangle)");
}

}  // namespace

SdlRenderer::SdlRenderer(SdlWindow& window, FontSet& fonts, const Theme& theme)
    : window_(window), fonts_(fonts), theme_(theme), sprites_(theme), spritePainter_(window.Renderer(), sprites_),
      textPainter_(window.Renderer(), fonts) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Render(const engine::Screen& screen) {
    Draw(screen);
    Present();
    if (afterPresent) afterPresent();
}

void SdlRenderer::Present() { SDL_RenderPresent(window_.Renderer()); }

void SdlRenderer::SetClip(const PixelRect& clip) {
    if (clip.x == currentClip_.x && clip.y == currentClip_.y && clip.w == currentClip_.w && clip.h == currentClip_.h) return;
    currentClip_ = clip;
    const int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
    const int x1 = static_cast<int>(std::ceil(clip.x + clip.w)), y1 = static_cast<int>(std::ceil(clip.y + clip.h));
    const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(window_.Renderer(), &r);
}

void SdlRenderer::Draw(const engine::Screen& screen) {
    SDL_Renderer* r = window_.Renderer();
    viewport_ = window_.OutputViewport();
    stats_ = {};
    fieldLabels_.clear();
    currentClip_ = {-1, -1, -1, -1};
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, theme_.color.letterbox.r, theme_.color.letterbox.g, theme_.color.letterbox.b, 255);
    SDL_RenderClear(r);

    const PixelRect content = viewport_.Content();
    SetClip(content);
    // A flat ground: the panels cover it, and a stretched picture would cost a full-screen blit.
    spritePainter_.Fill(content, theme_.color.background);

    pressed_ = nullptr;
    focused_ = nullptr;
    if (engine::EventSystem* events = engine::EventSystem::Current()) {
        focused_ = events->currentSelectedGameObject;
        if (engine::Input::GetMouseButton(0)) {
            engine::PointerHandler* h = engine::EventSystem::HandlerFor(events->HitTest(screen, engine::Input::MousePosition()));
            if (h != nullptr && h->IsInteractable()) pressed_ = h->gameObject;
        }
    }

    seenEntrances_.clear();
    DrawObject(screen.Root(), content, Pop{});
    entrances_.swap(seenEntrances_);
    SDL_RenderSetClipRect(r, nullptr);
    currentClip_ = {-1, -1, -1, -1};
    textPainter_.EndFrame();
    spritePainter_.EndFrame();
}

SdlRenderer::Pop SdlRenderer::EntranceOf(const engine::GameObject& o, const PixelRect& r, const Pop& outer) {
    const auto* animator = o.GetComponent<engine::Animator>();
    if (animator == nullptr || !animator->controller) return outer;
    const std::string& idle = animator->controller->defaultState;
    Entrance now{animator->State(), -1};
    auto it = entrances_.find(animator);
    if (animator->State() != idle) {
        if (it != entrances_.end() && it->second.since >= 0) {
            now.since = it->second.since;
        } else if (it != entrances_.end()) {
            now.since = engine::Time::time;   // it left the idle state since the last frame
        }
    }
    seenEntrances_[animator] = now;
    if (now.since < 0) return outer;
    const double t = std::clamp((engine::Time::time - now.since) / kEntranceSeconds, 0.0, 1.0);
    if (t >= 1) return outer;
    // Ease out with a touch of overshoot, so it lands instead of stopping.
    const float u = static_cast<float>(t) - 1;
    const float ease = 1 + 2.2f * u * u * u + 1.2f * u * u;
    Pop pop = outer;
    const PixelRect centre = outer.Apply(r);
    pop.cx = centre.x + centre.w / 2;
    pop.cy = centre.y + centre.h / 2;
    pop.scale = outer.scale * (0.9f + 0.1f * ease);
    pop.alpha = outer.alpha * std::clamp(static_cast<float>(t) * 1.6f, 0.0f, 1.0f);
    return pop;
}

void SdlRenderer::DrawObject(const engine::GameObject& o, const PixelRect& clip, const Pop& outer) {
    if (!o.ActiveSelf()) return;
    ++stats_.objects;
    const engine::Rect sr = o.rect.ScreenRect();
    const PixelRect raw = viewport_.ToPixels(sr.min.x, sr.min.y, sr.Width(), sr.Height());
    const Pop pop = EntranceOf(o, raw, outer);
    const PixelRect p = pop.Apply(raw);
    const engine::Vec3 ws = o.WorldScale();
    const float worldScale = std::abs(ws.y) * pop.scale;
    const bool visible = clip.w > 0 && clip.h > 0 && worldScale > 0.001f && pop.alpha > 0.004f && Overlaps(p, clip);

    const auto* field = o.GetComponent<engine::InputField>();
    const engine::GameObject* fieldText = field ? FieldTextObject(o, *field) : nullptr;
    if (field != nullptr && fieldText != nullptr) fieldLabels_[fieldText] = field;

    if (visible) {
        SetClip(clip);
        DrawImage(o, p, pop);
        if (const auto* rawImage = o.GetComponent<engine::RawImage>(); rawImage && rawImage->Enabled() && rawImage->texture)
            DrawTexture(rawImage, *rawImage->texture, rawImage->color, p, pop.alpha);
        if (field != nullptr && fieldText == nullptr) DrawInputField(o, *field, p, pop.scale, pop.alpha);
        if (const auto* label = o.GetComponent<engine::Label>(); label && label->Enabled()) {
            auto f = fieldLabels_.find(&o);
            DrawLabel(*label, f != fieldLabels_.end() ? f->second->Text() : label->text, p, worldScale, pop.alpha);
            ++stats_.labels;
        }
    } else {
        ++stats_.culled;
    }

    PixelRect childClip = clip;
    if (const auto* scroll = o.GetComponent<engine::ScrollView>(); scroll && scroll->Enabled()) childClip = Intersect(clip, p);
    for (std::size_t i = 0; i < o.ChildCount(); ++i) DrawObject(*o.GetChild(i), childClip, pop);
}

void SdlRenderer::DrawTexture(const void* key, const engine::Texture& t, const engine::Color& color, const PixelRect& p, float alpha) {
    if (t.width <= 0 || t.height <= 0 || t.rgba.size() < static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4) return;
    Rgba tint = ToRgba(color);
    tint.a = static_cast<std::uint8_t>(tint.a * alpha);
    spritePainter_.DrawPicture(key, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(t.rgba.data())), t.width, t.height,
                               t.rgba.data(), p, tint);
}

void SdlRenderer::DrawImage(const engine::GameObject& o, const PixelRect& p, const Pop& pop) {
    const auto* img = o.GetComponent<engine::Image>();
    if (img == nullptr || !img->Enabled()) return;
    if (img->texture) {
        ++stats_.images;
        DrawTexture(img, *img->texture, img->color, p, pop.alpha);
        return;
    }
    Rgba tint = ToRgba(img->color);
    tint.a = static_cast<std::uint8_t>(std::lround(tint.a * pop.alpha));
    if (tint.a == 0) return;
    ++stats_.images;
    std::string name = img->sprite;
    auto pick = [&](const std::string& candidate) {
        if (spritePainter_.Has(candidate)) {
            name = candidate;
            return true;
        }
        return false;
    };
    if (const auto* toggle = o.GetComponent<engine::Toggle>(); toggle && toggle->IsOn() && !name.empty()) {
        std::string base = name;
        if (base.size() > 4 && base.ends_with("_off")) base.resize(base.size() - 4);
        if (!pick(base + "_on")) pick(base + "_selected");
    }
    if (const auto* handler = o.GetComponent<engine::PointerHandler>()) {
        if (!handler->IsInteractable()) {
            if (name.empty() || !pick(img->sprite + "_disabled")) tint = Rgba{Shade(tint, 0.6f).r, Shade(tint, 0.6f).g, Shade(tint, 0.6f).b, static_cast<std::uint8_t>(tint.a * 3 / 4)};
        } else if (pressed_ == &o) {
            if (name.empty() || !pick(img->sprite + "_pressed")) tint = Shade(tint, 0.82f);
        } else if (focused_ == &o && o.GetComponent<engine::InputField>() != nullptr && !name.empty()) {
            pick(img->sprite + "_focused");
        }
    }

    PixelRect dst = p;
    const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    if (fill < 1) {
        // Fills from the left: the part past the amount is clipped off.
        SetClip(Intersect(currentClip_, PixelRect{p.x, p.y, p.w * fill, p.h}));
    }
    const float unitScale = viewport_.Scale() * std::abs(o.WorldScale().y) * pop.scale;
    if (name.empty()) {
        spritePainter_.Fill(dst, tint);
    } else {
        const Sprite* probe = sprites_.Find(name);
        const float angle = probe && probe->spins ? static_cast<float>(std::fmod(engine::Time::time * 360.0 * theme_.spinnerTurnsPerSecond, 360.0)) : 0.0f;
        if (!spritePainter_.Draw(name, dst, tint, unitScale, angle, img->preserveAspect)) {
            WarnOnce(name);
            spritePainter_.Fill(dst, tint);
        }
    }
}

const std::string& SdlRenderer::Decoded(const std::string& krutidev) {
    auto found = decoded_.find(krutidev);
    if (found != decoded_.end()) return found->second;
    // Bounded: a label whose text changes every frame must not grow the map without end.
    if (decoded_.size() >= 512) decoded_.clear();
    return decoded_.emplace(krutidev, i18n::QuickKrutidevToUnicode::KrutiDevToUnicode(krutidev)).first->second;
}

void SdlRenderer::DrawLabel(const engine::Label& label, const std::string& labelText, const PixelRect& r, float worldScale, float alpha) {
    const bool krutidev = krutidevDecoding_ && FontSet::IsKrutidevName(label.font);
    const std::string& text = krutidev ? Decoded(labelText) : labelText;
    const float unitScale = viewport_.Scale() * worldScale;
    const float px = label.fontSize * unitScale;
    const auto owner = fieldLabels_.find(label.gameObject);
    const bool caret = focused_ != nullptr && owner != fieldLabels_.end() && owner->second->gameObject == focused_;
    if (px < 1 || (text.empty() && !caret)) return;
    TextStyle style;
    style.pixelSize = px;
    style.unitScale = unitScale;
    style.bold = FontSet::IsBoldName(label.font);
    style.color = ToRgba(label.color);
    style.lineGap = label.lineSpacing * 0.01f * px;
    style.rich = label.richText && !caret;
    float vertical = 0.5f;
    Alignment(label.alignment, style.align, vertical);
    const TextBlock& block = textPainter_.Layout(text, style, label.wrap ? r.w : 0);
    const float hx = style.align == HorizontalAlign::Left ? 0.0f : style.align == HorizontalAlign::Center ? 0.5f : 1.0f;
    const float lineHeight = block.lines > 0 ? block.height / static_cast<float>(block.lines) : px * 1.35f;
    const float height = block.runs.empty() ? lineHeight : block.height;
    const float x = r.x + (r.w - block.width) * hx;
    const float y = r.y + (r.h - height) * vertical;

    Glow glow;
    const Glow* glowPtr = nullptr;
    if (label.material) {
        glow.dilate = label.material->GetFloat("_UnderlayDilate");
        glow.softness = label.material->GetFloat("_UnderlaySoftness");
        glow.radius = theme_.glowRadius * unitScale;
        glow.color = theme_.color.glow;
        if (label.material->HasProperty("_UnderlayColorR")) {
            glow.color = Rgba{Byte(label.material->GetFloat("_UnderlayColorR")), Byte(label.material->GetFloat("_UnderlayColorG")),
                              Byte(label.material->GetFloat("_UnderlayColorB")), Byte(label.material->GetFloat("_UnderlayColorA"))};
        }
        if (glow.dilate > 0) glowPtr = &glow;
    }
    textPainter_.Draw(block, x, y, alpha, glowPtr);

    if (caret && std::fmod(engine::Time::time, 2.0 * theme_.caretBlinkSeconds) < theme_.caretBlinkSeconds) {
        float cx = x, cy = y;
        if (!block.runs.empty()) {
            const TextRun& last = block.runs.back();
            cx = x + last.x + static_cast<float>(last.width);
            cy = y + last.y;
        } else {
            cx = r.x + r.w * hx;
        }
        const Rgba c = theme_.color.caret;
        SDL_SetRenderDrawColor(window_.Renderer(), c.r, c.g, c.b, static_cast<Uint8>(c.a * alpha));
        const SDL_FRect bar{cx + 2, cy + lineHeight * 0.12f, std::max(1.0f, theme_.caretWidth * unitScale), lineHeight * 0.76f};
        SDL_RenderFillRectF(window_.Renderer(), &bar);
    }
}

void SdlRenderer::DrawInputField(const engine::GameObject& o, const engine::InputField& field, const PixelRect& r, float scale,
                                 float alpha) {
    // A field built without a text label still shows what was typed, in the theme's body type.
    const bool focused = focused_ == &o;
    if (field.Text().empty() && !focused) return;
    const float pad = theme_.space.m * viewport_.Scale() * scale;
    const PixelRect inner{r.x + pad, r.y, std::max(0.0f, r.w - 2 * pad), r.h};
    const float px = theme_.type.body * viewport_.Scale() * scale;
    TextStyle style;
    style.pixelSize = px;
    style.color = theme_.color.textPrimary;
    style.rich = false;
    const TextBlock& block = textPainter_.Layout(field.Text(), style, 0);
    const float lineHeight = block.lines > 0 ? block.height / static_cast<float>(block.lines) : px * 1.35f;
    const float y = inner.y + (inner.h - lineHeight) / 2;
    textPainter_.Draw(block, inner.x, y, alpha, nullptr);
    if (focused && std::fmod(engine::Time::time, 2.0 * theme_.caretBlinkSeconds) < theme_.caretBlinkSeconds) {
        const Rgba c = theme_.color.caret;
        SDL_SetRenderDrawColor(window_.Renderer(), c.r, c.g, c.b, c.a);
        const SDL_FRect bar{inner.x + block.width + 2, y + lineHeight * 0.12f, std::max(1.0f, theme_.caretWidth * viewport_.Scale()),
                            lineHeight * 0.76f};
        SDL_RenderFillRectF(window_.Renderer(), &bar);
    }
}

}  // namespace frontend
