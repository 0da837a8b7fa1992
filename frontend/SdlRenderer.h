#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "frontend/FontSet.h"
#include "frontend/SpriteLibrary.h"
#include "frontend/SpritePainter.h"
#include "frontend/TextPainter.h"
#include "frontend/Theme.h"
#include "frontend/Viewport.h"

namespace engine {
struct Color;
struct Texture;
class GameObject;
class InputField;
class Label;
}  // namespace engine

namespace frontend {

class SdlWindow;

// Whole pixels: what a rectangle may touch (outer) and what it surely covers (inner).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Contains(const PixelBox& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
    bool Meets(const PixelBox& o) const { return !And(o).Empty(); }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    PixelBox And(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    PixelBox Or(const PixelBox& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// Draws the screen tree into the window: parents before children, siblings in order; images
// (sprites, tinted, with pressed, disabled and on looks), raw pictures, rich-text labels with
// their glow, input fields with their text and caret; scroll views clip what they hold, and
// nothing draws outside the reference screen. Inactive objects and disabled components draw
// nothing. Each frame is first written down as a list of drawing calls; a list equal to the
// one on the screen is neither drawn nor presented, so a still screen costs almost nothing.
// Where the back buffer outlives a present (SDL's software renderer), a frame that differs
// redraws and presents only the rectangles its changed calls touch: a pulsing button costs its
// own area.
class SdlRenderer final : public engine::Renderer {
public:
    SdlRenderer(SdlWindow& window, FontSet& fonts, const Theme& theme = CurrentTheme());
    ~SdlRenderer() override;

    // Draw and present when the frame differs from the one shown, then `afterPresent` (the
    // event pump, so input lands in the next frame).
    void Render(const engine::Screen& screen) override;
    // Only the drawing, into the back buffer (a screenshot reads it before it is presented).
    void Draw(const engine::Screen& screen);
    void Present();
    // The window lost or changed what it shows (exposed, resized): the next frame is drawn.
    void Invalidate() { shownKey_ = 0; }
    // Off: every frame that differs is drawn whole (the tests compare the two ways).
    void SetPartialRedraw(bool on) { partialAllowed_ = on; }
    bool PartialRedraw() const { return partialAllowed_ && keepsBackBuffer_; }

    std::function<void()> afterPresent;

    // What the last frame drew, for tests and the benchmark.
    struct Stats {
        int objects = 0;
        int images = 0;
        int labels = 0;
        int culled = 0;
        int commands = 0;
        int hidden = 0;                // drawing calls dropped as covered by opaque ones above them
        bool drawn = false;            // false: the frame equalled the one shown and was skipped
        bool partial = false;          // only the damaged rectangles were drawn and presented
        long long drawnPixels = 0;     // the area drawn: the rectangles', or the whole window's
        std::vector<PixelBox> damage;  // the rectangles of a partial frame
    };
    const Stats& LastStats() const { return stats_; }
    const Viewport& CurrentViewport() const { return viewport_; }

    // Labels in the Krutidev font (FontSet::IsKrutidevName) hold Krutidev-encoded text; no
    // Krutidev font ships, so they are decoded to Unicode and drawn with the Devanagari face.
    // Off shows the codes as they stand, in Latin letters.
    void SetKrutidevDecoding(bool on) { krutidevDecoding_ = on; }

    // The player's look (Settings): text grows by a step where its box has room for it (never
    // past its box, never below its authored size); high contrast draws with its own theme,
    // recolours what the screens coloured from the normal palette and rings cards and buttons.
    static constexpr float kTextScales[] = {1.0f, 1.15f, 1.3f};
    void SetLook(int textSize, bool highContrast);
    float TextScale() const { return textScale_; }
    bool HighContrast() const { return theme_ != &normalTheme_; }
    bool KrutidevDecoding() const { return krutidevDecoding_; }

    // How long a panel's entrance lasts when its animator leaves its idle state (the error
    // popup, the bonus notes): it grows from 90 % and fades in.
    static constexpr double kEntranceSeconds = 0.25;

private:
    // One drawing call of a frame. Pointers stay valid until the frame is drawn: sprites live in
    // the library, text blocks in the painter's cache, pictures in their widgets.
    struct Command {
        enum class Kind : std::uint8_t { Clip, Fill, Sprite, Picture, Text };
        Kind kind = Kind::Fill;
        PixelRect rect;
        Rgba color;
        const Sprite* sprite = nullptr;
        float unitScale = 0, angle = 0;
        bool preserveAspect = false;
        const void* key = nullptr;  // picture
        unsigned version = 0;
        int width = 0, height = 0;
        const unsigned char* rgba = nullptr;
        bool round = false;                // picture through a round mask
        const TextBlock* block = nullptr;  // text, its top left corner at rect.x, rect.y
        float alpha = 1;
        bool glow = false;
        Glow glowStyle;
    };
    void Record(const engine::Screen& screen);
    void Fill(const PixelRect& rect, Rgba color);
    void Text(const TextBlock& block, float x, float y, float alpha, const Glow* glow);
    void DropHidden();
    void Replay();
    void KeyCommands();
    std::uint64_t FrameKey() const;
    // The rectangles to draw so that the screen shows this frame, from the calls that differ from
    // the frame shown; false when the whole frame is as cheap.
    bool Damage(std::vector<PixelBox>& rects) const;
    void ReplayWithin(const std::vector<PixelBox>& rects);
    void Paint(const Command& c);
    void PresentWithin(const std::vector<PixelBox>& rects);

    // A subtree being drawn mid-entrance: scaled about `cx, cy` (pixels) and faded.
    struct Pop {
        float scale = 1;
        float alpha = 1;
        float cx = 0, cy = 0;
        PixelRect Apply(const PixelRect& r) const {
            return {cx + (r.x - cx) * scale, cy + (r.y - cy) * scale, r.w * scale, r.h * scale};
        }
    };
    void DrawObject(const engine::GameObject& o, const PixelRect& clip, const Pop& pop,
                    const engine::GameObject::Placement* parent);
    void DrawImage(const engine::GameObject& o, const PixelRect& r, const Pop& pop, float worldScaleY);
    // A picture from pixels: a raw image's texture, or an image's sprite cut from one.
    void DrawTexture(const void* key, const engine::Texture& t, const engine::Color& color, const PixelRect& r,
                     float alpha, bool round = false);
    void DrawLabel(const engine::Label& label, const std::string& text, const PixelRect& r, float worldScale,
                   float alpha);
    void DrawFocusRing(const PixelRect& p, const PixelRect& clip, float alpha);
    void DrawInputField(const engine::GameObject& o, const engine::InputField& field, const PixelRect& r, float scale,
                        float alpha);
    Pop EntranceOf(const engine::GameObject& o, const PixelRect& r, const Pop& outer);
    void SetClip(const PixelRect& clip);

    SdlWindow& window_;
    FontSet& fonts_;
    // The colour the look shows for one the screens set from the normal palette.
    Rgba Shown(Rgba c) const;
    // The label's size at the text scale that still fits its box.
    float FittedSize(const engine::Label& label, const std::string& text, const PixelRect& r, float unitScale,
                     TextStyle& style, bool wraps);
    // Every word of the text on a line of its own fits `width`.
    bool WordsFit(const std::string& text, const TextStyle& style, float width);

    const Theme& normalTheme_;
    const Theme* theme_;
    float textScale_ = 1.0f;
    SpriteLibrary sprites_;
    SpriteLibrary contrastSprites_;
    SpritePainter spritePainter_;
    TextPainter textPainter_;
    Viewport viewport_;
    Stats stats_;
    const engine::GameObject* pressed_ = nullptr;
    const engine::GameObject* focused_ = nullptr;
    bool keyboardFocus_ = false;  // the focus came by Tab: it gets a ring
    // Labels that show an input field's text instead of their own.
    std::unordered_map<const engine::GameObject*, const engine::InputField*> fieldLabels_;
    PixelRect currentClip_{-1, -1, -1, -1};
    std::vector<Command> commands_;
    std::vector<PixelBox> touched_;  // per command: the pixels it may change (empty for a clip)
    // Per drawing call: what it draws, where and under which clip, as one key; its pixels; and
    // whether SDL paints exactly the same pixels when a clip cuts through it (fills, text, composed
    // slices) or not (stretched pictures, which a damaged rectangle must then hold whole).
    struct Item {
        std::uint64_t key = 0;
        PixelBox box;
        bool exact = false;
    };
    std::vector<Item> items_, shownItems_;
    std::uint64_t shownKey_ = 0;            // the frame on the screen; 0 = unknown
    int shownWidth_ = 0, shownHeight_ = 0;  // the window's size when the shown frame was drawn
    bool keepsBackBuffer_ = false;
    bool partialAllowed_ = true;
    struct Entrance {
        std::string state;
        double since = -1;  // when it left the idle state; -1 while idle
    };
    // Keyed by animator; rebuilt every frame from the animators drawn, so gone ones drop out.
    std::unordered_map<const void*, Entrance> entrances_;
    std::unordered_map<const void*, Entrance> seenEntrances_;
    bool krutidevDecoding_ = true;
    // Krutidev texts already decoded; labels keep their text for many frames.
    std::unordered_map<std::string, std::string> decoded_;
    const std::string& Decoded(const std::string& krutidev);
};

}  // namespace frontend
