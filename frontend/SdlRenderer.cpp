/*
 * Turns the engine's object tree into a flat list of drawing commands and brings the window up to
 * date with as little painting as it can. Render records the tree, drops calls hidden under opaque
 * ones, gives the rest a key and compares the keys with those of the frame on show. Equal frames
 * cost no painting, small differences repaint a few rectangles, and larger ones replay the whole
 * list. Recording has to come first, because the command list, the touched boxes that run parallel
 * to it and the keyed items are rebuilt there and then read by the replay. Commands point at
 * sprites, laid-out text and texture pixels rather than copying them, so these must stay put until
 * the replay is over.
 */
#include "frontend/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Time.h"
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
#include "i18n/QuickKrutidevToUnicode.h"
// Toggle.h uses ToggleGroup without including it.
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "frontend/SdlWindow.h"

namespace frontend {

namespace {

// Clamps before scaling, so values outside 0 to 1 saturate instead of wrapping around; 0.5 becomes
// 127.5 and rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Rgba ToRgba(const engine::Color& c) { return Rgba{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// The ring drawn over a card, field or button sprite in high contrast, by its corner radius.
const char* RingOf(std::string_view sprite) {
    if (sprite == "panel" || sprite == "popup") return "outline_large";
    if (sprite == "row") return "outline_small";
    if (sprite.starts_with("chip")) return "outline_pill";
    if (sprite == "card" || sprite.starts_with("input") || sprite.starts_with("button") ||
        sprite.starts_with("option_"))
        return "outline_medium";
    // Null makes DrawImage leave the sprite without a ring.
    return nullptr;
}

// Darkens the colour channels and keeps alpha: with k at 0.82 a channel of 200 becomes 164.
Rgba Shade(Rgba c, float k) {
    return Rgba{Byte(c.r / 255.0f * k), Byte(c.g / 255.0f * k), Byte(c.b / 255.0f * k), c.a};
}

// Rectangles that lie apart give a zero size, not a negative one: spans 0 to 10 and 20 to 30 would
// give a width of -10, which becomes 0. DrawObject relies on this when it tests the clip's width
// and height.
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Edges count, so rectangles that merely touch overlap, and so does one of zero size lying inside
// the other. At worst this records a call that paints nothing.
bool Overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// Which way a label's text sits in its rectangle.
void Alignment(engine::TextAlignment a, HorizontalAlign& h, float& v) {
    using engine::TextAlignment;
    // The vertical value is the share of the spare height that goes above the text: 0 puts it at
    // the top, 0.5 in the middle, 1 at the bottom. A value outside the listed cases leaves both
    // outputs as the caller set them.
    switch (a) {
        case TextAlignment::TopLeft:
            h = HorizontalAlign::Left;
            v = 0;
            break;
        case TextAlignment::Top:
            h = HorizontalAlign::Center;
            v = 0;
            break;
        case TextAlignment::TopRight:
            h = HorizontalAlign::Right;
            v = 0;
            break;
        case TextAlignment::Left:
            h = HorizontalAlign::Left;
            v = 0.5f;
            break;
        case TextAlignment::Center:
            h = HorizontalAlign::Center;
            v = 0.5f;
            break;
        case TextAlignment::Right:
            h = HorizontalAlign::Right;
            v = 0.5f;
            break;
        case TextAlignment::BottomLeft:
            h = HorizontalAlign::Left;
            v = 1;
            break;
        case TextAlignment::Bottom:
            h = HorizontalAlign::Center;
            v = 1;
            break;
        case TextAlignment::BottomRight:
            h = HorizontalAlign::Right;
            v = 1;
            break;
    }
}

// The label inside an input field that shows what was typed: "Text" if there is one, else the
// first label that is not the placeholder.
const engine::GameObject* FieldTextObject(const engine::GameObject& o, const engine::InputField& f) {
    // Looks at direct children only. A null result tells DrawObject that the field has no label
    // for its text, and DrawInputField then draws it.
    const engine::GameObject* first = nullptr;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        const engine::GameObject* c = o.GetChild(i);
        if (c == f.placeholder || c->GetComponent<engine::Label>() == nullptr) continue;
        if (c->name == "Text") return c;
        if (first == nullptr) first = c;
    }
    return first;
}

// The set lives as long as the process, because DrawImage comes here on each recorded frame in
// which the sprite is missing and would otherwise flood the log.
void WarnOnce(const std::string& spriteName) {
    static std::set<std::string> warned;
    if (warned.insert(spriteName).second)
        engine::Log::Shared().Warning("Sprite not found: " + spriteName + " (drawn as a plain rectangle)");
}

}  // namespace

// The look starts out pointing at the caller's theme itself, so that object must live at least
// until SetLook moves the pointer.
SdlRenderer::SdlRenderer(SdlWindow& window, FontSet& fonts, const Theme& theme)
    : window_(window),
      fonts_(fonts),
      normalTheme_(theme),
      theme_(&theme),
      sprites_(theme),
      contrastSprites_(core::kHighContrastTheme),
      spritePainter_(window.Renderer(), sprites_),
      textPainter_(window.Renderer(), fonts),
      keepsBackBuffer_(window.RendererName() == "software") {
    // The flag is true for SDL's software renderer, which paints into the window's own surface;
    // redrawing a part of the window depends on the rest of the old frame still being there.
    spritePainter_.SetComposeAtOnce(keepsBackBuffer_);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Render(const engine::Screen& screen) {
    if (window_.Unseen()) {
        // Nothing to show it to; shown again, the window's event redraws it whole.
        stats_ = {};
        // FrameKey does not return zero, so the next visible frame is sure to differ, and the zero
        // also rules out a partial redraw over a surface whose contents are unknown.
        shownKey_ = 0;
        if (afterPresent) afterPresent();
        return;
    }
    Record(screen);
    const std::uint64_t key = FrameKey();
    // An equal key means the same calls at the same window size, so both painting and presenting
    // are skipped and the cost is that of recording alone.
    if (key != shownKey_) {
        std::vector<PixelBox> rects;
        // A new window size has a new surface under it: nothing of the old frame is kept.
        const bool sameSize = viewport_.PixelWidth() == shownWidth_ && viewport_.PixelHeight() == shownHeight_;
        shownWidth_ = viewport_.PixelWidth();
        shownHeight_ = viewport_.PixelHeight();
        // Damage comes last because it is the costly test and fills the rectangles. When it
        // refuses, whatever it left in them is ignored and the whole frame is drawn.
        if (shownKey_ != 0 && sameSize && PartialRedraw() && Damage(rects)) {
            ReplayWithin(rects);
            PresentWithin(rects);
        } else {
            Replay();
            Present();
        }
        shownKey_ = key;
        // Swapping keeps both buffers' memory. The old list left in items_ does no harm, since
        // KeyCommands clears it before the next use.
        shownItems_.swap(items_);
    }
    if (afterPresent) afterPresent();
}

// Paints the whole frame without asking whether it changed, and leaves presenting to the caller.
// It still notes the frame as shown, so a later Render compares against what is really on the
// surface.
void SdlRenderer::Draw(const engine::Screen& screen) {
    Record(screen);
    Replay();
    shownKey_ = FrameKey();
    shownItems_.swap(items_);
    shownWidth_ = viewport_.PixelWidth();
    shownHeight_ = viewport_.PixelHeight();
}

void SdlRenderer::Present() { SDL_RenderPresent(window_.Renderer()); }

void SdlRenderer::SetClip(const PixelRect& clip) {
    // A clip holds for the commands after it until the next clip command, so repeating the one in
    // force would only lengthen the list.
    if (clip.x == currentClip_.x && clip.y == currentClip_.y && clip.w == currentClip_.w && clip.h == currentClip_.h)
        return;
    currentClip_ = clip;
    Command c;
    c.kind = Command::Kind::Clip;
    c.rect = clip;
    commands_.push_back(c);
}

void SdlRenderer::Record(const engine::Screen& screen) {
    viewport_ = window_.OutputViewport();
    stats_ = {};
    // The map holds raw pointers to this frame's objects, so it is emptied before the tree is
    // walked again and DrawObject refills it on the way down.
    fieldLabels_.clear();
    commands_.clear();
    // A rectangle with negative sizes stands for no clip yet, so the first SetClip is recorded and
    // the list opens with a clip.
    currentClip_ = {-1, -1, -1, -1};

    const PixelRect content = viewport_.Content();
    SetClip(content);
    // A flat ground: the panels cover it, and a stretched picture would cost a full-screen blit.
    Fill(content, theme_->color.background);

    pressed_ = nullptr;
    focused_ = nullptr;
    keyboardFocus_ = false;
    if (engine::EventSystem* events = engine::EventSystem::Current()) {
        focused_ = events->currentSelectedGameObject;
        keyboardFocus_ = events->keyboardFocus;
        if (engine::Input::GetMouseButton(0)) {
            // The hit test is made afresh at the pointer's present position, not remembered from
            // where the press began, so a widget loses its pressed look as soon as the pointer
            // slides off it.
            engine::PointerHandler* h =
                engine::EventSystem::HandlerFor(events->HitTest(screen, engine::Input::MousePosition()));
            if (h != nullptr && h->IsInteractable()) pressed_ = h->gameObject;
        }
    }

    seenEntrances_.clear();
    DrawObject(screen.Root(), content, Pop{}, nullptr);
    // After the swap the map holds just the animators met in this walk. One that was destroyed or
    // sits under an inactive object drops out, and no stale pointer is carried into later frames.
    entrances_.swap(seenEntrances_);
    // Hidden calls go first, because KeyCommands pairs each command with the touched box of the
    // same index, and DropHidden is what builds the boxes for the shortened list.
    DropHidden();
    KeyCommands();
    stats_.commands = static_cast<int>(commands_.size());
}

namespace {

// The smallest whole-pixel box that holds the rectangle, for what a call may touch: a span from
// 10.3 to 15.7 gives 10 to 16, the end being exclusive.
PixelBox Outer(const PixelRect& r, float margin = 0) {
    return {static_cast<int>(std::floor(r.x - margin)), static_cast<int>(std::floor(r.y - margin)),
            static_cast<int>(std::ceil(r.x + r.w + margin)), static_cast<int>(std::ceil(r.y + r.h + margin))};
}

// The counterpart that rounds inwards, for pixels surely covered in full: 10.3 to 15.7 gives 11 to
// 15. A sliver within one pixel comes out inverted, so check the area before using the result as a
// cover.
PixelBox Inner(const PixelRect& r) {
    return {static_cast<int>(std::ceil(r.x)), static_cast<int>(std::ceil(r.y)), static_cast<int>(std::floor(r.x + r.w)),
            static_cast<int>(std::floor(r.y + r.h))};
}

}  // namespace

// Drops the calls that later opaque ones cover entirely (a panel over the ground, a dialog over
// the panel): a software renderer pays for every pixel it paints, seen or not.
void SdlRenderer::DropHidden() {
    // Works in two passes. The forward one follows the clip in force and notes for each call what
    // it may touch and what it surely covers; the backward one drops calls whose touched box lies
    // inside a cover painted later. Touched boxes err on the large side and covers on the small
    // side, so a mistake costs some painting and not a missing widget.
    const std::size_t n = commands_.size();
    std::vector<PixelBox> touched(n), covered(n);
    PixelBox clip{-1, -1, -1, -1};
    for (std::size_t i = 0; i < n; ++i) {
        const Command& c = commands_[i];
        switch (c.kind) {
            case Command::Kind::Clip:
                clip = Outer(c.rect);
                continue;
            case Command::Kind::Fill:
                touched[i] = Outer(c.rect).And(clip);
                // A translucent fill lets what lies below shine through, so it touches pixels but
                // hides none.
                if (c.color.a == 255) covered[i] = Inner(c.rect).And(clip);
                break;
            case Command::Kind::Sprite: {
                // A turning sprite sweeps the circle around its rectangle.
                const float spin = c.angle != 0 ? std::max(c.rect.w, c.rect.h) : 0.0f;
                // The longer side is a generous margin: a 40 by 20 sprite turned about its middle
                // reaches about 12 pixels above its box, and gets 40.
                touched[i] = Outer(c.rect, spin).And(clip);
                // Just the flat middle of a sliced sprite counts as a cover. Its borders can hold
                // rounded corners or shadows, and a tinted alpha or a turn would make even the
                // middle unreliable.
                if (c.sprite->Sliced() && c.sprite->flatCenter && c.color.a == 255 && c.angle == 0) {
                    covered[i] = Inner(SpritePainter::Middle(*c.sprite, c.rect, c.unitScale)).And(clip);
                }
                break;
            }
            case Command::Kind::Picture:
                // No cover is noted for a picture, since its pixels carry their own alpha and may
                // be see-through.
                touched[i] = Outer(c.rect).And(clip);
                break;
            case Command::Kind::Text: {
                // Glyphs reach past the block's box by up to a line; a glow by its blur.
                const float line =
                    c.block->lines > 0 ? c.block->height / static_cast<float>(c.block->lines) : c.block->height;
                const float margin = line + (c.glow ? c.glowStyle.radius * 4 : 0.0f) + 2;
                // A text command's own rectangle has no size, so the extent comes from the
                // laid-out block.
                touched[i] = Outer(PixelRect{c.rect.x, c.rect.y, c.block->width, c.block->height}, margin).And(clip);
                break;
            }
        }
    }
    // The largest covers seen so far, from the top of the frame down.
    std::vector<PixelBox> covers;
    std::vector<bool> keep(n, true);
    for (std::size_t k = n; k-- > 0;) {
        // Clip commands stay even when the calls between them go, since the replay needs them for
        // whatever remains.
        if (commands_[k].kind == Command::Kind::Clip) continue;
        const PixelBox& t = touched[k];
        // A call clipped away to nothing goes as well. It has to lie inside one single cover; two
        // covers that hide it just between them are not noticed, which merely paints it
        // needlessly.
        if (t.Empty() || std::any_of(covers.begin(), covers.end(), [&](const PixelBox& c) { return c.Contains(t); })) {
            keep[k] = false;
            continue;
        }
        if (covered[k].Area() > 0) {
            // Added after the test above, so that a whole-pixel opaque fill, whose touched and
            // covered boxes are the same, does not hide itself.
            covers.push_back(covered[k]);
            std::sort(covers.begin(), covers.end(),
                      [](const PixelBox& a, const PixelBox& b) { return a.Area() > b.Area(); });
            // With the list sorted by falling area, the ninth and smallest cover goes, which
            // bounds the work for each call.
            if (covers.size() > 8) covers.pop_back();
        }
    }
    std::size_t out = 0;
    touched_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (!keep[i]) continue;
        // Compacting in place works because the write index never passes the read index. The box
        // is pushed in the same step to keep touched_ and commands_ aligned, which KeyCommands and
        // ReplayWithin count on.
        commands_[out++] = commands_[i];
        touched_.push_back(touched[i]);
    }
    stats_.hidden = static_cast<int>(n - out);
    commands_.resize(out);
}

void SdlRenderer::Fill(const PixelRect& rect, Rgba color) {
    if (color.a == 0) return;
    Command c;
    c.kind = Command::Kind::Fill;
    c.rect = rect;
    c.color = color;
    commands_.push_back(c);
}

namespace {

// FNV-style mixing of whole words: equal lists give equal keys, a changed field a new one.
struct KeyMixer {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void Add(std::uint64_t v) {
        h = (h ^ v) * 0x100000001b3ull;
        // Multiplying carries differences upwards only, so the high bits are folded back down for
        // the next round.
        h ^= h >> 29;
    }
    // Mixes the exact bits, so the smallest change in a coordinate gives another key. Zero and
    // minus zero differ too, which costs at most a needless redraw.
    void Add(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Add(static_cast<std::uint64_t>(bits));
    }
    // The address stands for the object; a change made in place behind the same pointer does not
    // alter the key.
    void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    void Add(const PixelRect& r) {
        Add(r.x);
        Add(r.y);
        Add(r.w);
        Add(r.h);
    }
    void Add(Rgba c) {
        // Packs the channels into one word: red 1, green 2, blue 3 and alpha 4 give 0x04030201.
        // Alpha is widened before the shift, because as an int a value of 128 or more would reach
        // the sign bit.
        Add(static_cast<std::uint64_t>(c.r) | c.g << 8 | c.b << 16 | static_cast<std::uint64_t>(c.a) << 24);
    }
};

}  // namespace

// Clip commands get no item of their own. The clip in force goes into the key of the calls it
// governs instead, so a scroll view that changes size marks its contents as changed. Items are
// therefore fewer than commands, and each carries a copy of its touched box.
void SdlRenderer::KeyCommands() {
    items_.clear();
    PixelBox clip{-1, -1, -1, -1};
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        if (c.kind == Command::Kind::Clip) {
            clip = Outer(c.rect);
            continue;
        }
        KeyMixer m;
        m.Add(static_cast<std::uint64_t>(c.kind));
        m.Add(c.rect);
        // Going through the unsigned 32-bit type keeps a negative coordinate such as -1 from
        // spreading its sign bits over the other half of the word.
        m.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(clip.x0)) << 32 |
              static_cast<std::uint32_t>(clip.y0));
        m.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(clip.x1)) << 32 |
              static_cast<std::uint32_t>(clip.y1));
        // Exact means that the call paints the same pixels when a clip cuts it as when it is drawn
        // whole. Pictures keep false, so Damage widens a rectangle that would cut through one.
        bool exact = false;
        switch (c.kind) {
            case Command::Kind::Clip:
                break;
            case Command::Kind::Fill:
                m.Add(c.color);
                exact = true;
                break;
            case Command::Kind::Sprite:
                m.Add(c.color);
                m.Add(c.sprite);
                m.Add(c.unitScale);
                m.Add(c.angle);
                m.Add(static_cast<std::uint64_t>(c.preserveAspect));
                // A size not yet composed is drawn whole the first time; then from its picture.
                exact = c.sprite->Sliced() && c.angle == 0 &&
                        spritePainter_.Composed(*c.sprite, c.rect, c.color, c.unitScale);
                break;
            case Command::Kind::Picture:
                m.Add(c.color);
                m.Add(c.key);
                m.Add(static_cast<std::uint64_t>(c.version));
                m.Add(static_cast<std::uint64_t>(c.width) << 32 | static_cast<std::uint32_t>(c.height));
                m.Add(c.rgba);
                m.Add(static_cast<std::uint64_t>(c.round));
                break;
            case Command::Kind::Text:
                // Runs land on whole pixels, unscaled.
                exact = true;
                m.Add(c.block->key);
                m.Add(c.alpha);
                m.Add(static_cast<std::uint64_t>(c.glow));
                // The glow's settings count just when there is a glow.
                if (c.glow) {
                    m.Add(c.glowStyle.dilate);
                    m.Add(c.glowStyle.softness);
                    m.Add(c.glowStyle.radius);
                    m.Add(c.glowStyle.color);
                }
                break;
        }
        items_.push_back({m.h, touched_[i], exact});
    }
}

// Mixes the items in drawing order, so two calls changing places also give a new key. The window's
// size is part of it because the bars around the content are not recorded as commands.
std::uint64_t SdlRenderer::FrameKey() const {
    KeyMixer m;
    m.Add(static_cast<std::uint64_t>(viewport_.PixelWidth()) << 32 |
          static_cast<std::uint32_t>(viewport_.PixelHeight()));
    for (const Item& item : items_) m.Add(item.key);
    // Zero means "not known": never the key of a real frame.
    return m.h == 0 ? 1 : m.h;
}

namespace {

// The calls of `a` (shown) and `b` (new) outside a longest common subsequence (Myers), found
// within `maxEdits`; false when they differ by more.
bool Unmatched(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b, int maxEdits,
               std::vector<std::size_t>& gone, std::vector<std::size_t>& added) {
    // Equal calls at both ends are trimmed first, which leaves little to search when one widget
    // changed. With A B C D shown and A X C D new, the search sees B against X alone and reports
    // index 1 as gone and index 1 as added.
    std::size_t lo = 0, ha = a.size(), hb = b.size();
    while (lo < ha && lo < hb && a[lo] == b[lo]) ++lo;
    while (ha > lo && hb > lo && a[ha - 1] == b[hb - 1]) {
        --ha;
        --hb;
    }
    const int n = static_cast<int>(ha - lo), m = static_cast<int>(hb - lo);
    if (n + m == 0) return true;
    // The difference in length is the least number of edits possible: 200 calls against 50 need at
    // least 150, so with a limit of 96 the search is not even begun.
    if (n + m > 0 && std::abs(n - m) > maxEdits) return false;
    // Diagonals run from -maxEdits to maxEdits and their neighbours are read too, so the offset
    // makes room for one more on each side. With 96 edits the offset is 97 and the indices run
    // from 0 to 194.
    const int off = maxEdits + 1;
    std::vector<int> v(static_cast<std::size_t>(2 * maxEdits + 3), 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= maxEdits && found < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            // For diagonal k, which is x minus y, v holds the furthest x reached so far. Coming
            // from k + 1 takes a call from the new list, coming from k - 1 skips one of the shown
            // list; whichever neighbour got further is extended, and equal calls are then followed
            // at no cost.
            int x = (k == -d || (k != d && v[off + k - 1] < v[off + k + 1])) ? v[off + k + 1] : v[off + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[lo + static_cast<std::size_t>(x)] == b[lo + static_cast<std::size_t>(y)]) {
                ++x;
                ++y;
            }
            v[static_cast<std::size_t>(off + k)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        // A copy is kept after each round, because the walk back needs to know how far the
        // neighbours had come before the step it undoes.
        trace.push_back(v);
    }
    if (found < 0) return false;
    int x = n, y = m;
    // Walks back from the end by making the same choice as the search, one edit a round. The
    // indices come out last first, which does not matter to Damage.
    for (int d = found; d > 0; --d) {
        const std::vector<int>& pv = trace[static_cast<std::size_t>(d - 1)];
        const int k = x - y;
        const bool down = k == -d || (k != d && pv[off + k - 1] < pv[off + k + 1]);
        const int pk = down ? k + 1 : k - 1;
        const int px = pv[static_cast<std::size_t>(off + pk)], py = px - pk;
        if (down) {
            added.push_back(lo + static_cast<std::size_t>(py));
        } else {
            gone.push_back(lo + static_cast<std::size_t>(px));
        }
        x = px;
        y = py;
    }
    return true;
}

// Adds a box to a short list of rectangles, joining the ones it meets; past `most`, the two
// whose join adds the least area become one.
void AddBox(std::vector<PixelBox>& rects, PixelBox box, std::size_t most) {
    if (box.Empty()) return;
    // A box that has grown by a join may meet rectangles it missed before, so the scan starts over
    // until it meets none. The list thus stays free of rectangles that meet.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (rects[i].Meets(box)) {
                box = box.Or(rects[i]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
        }
    }
    rects.push_back(box);
    while (rects.size() > most) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                // The area painted for nothing if the two became one: 10 by 10 boxes at x 0 and x
                // 20 on the same row join into 30 by 10, which is 300 less 200, or 100. Rectangles
                // in the list lie apart, so this is not negative and -1 can mean that no pair was
                // tried yet.
                const long long grow = rects[i].Or(rects[j]).Area() - rects[i].Area() - rects[j].Area();
                if (best < 0 || grow < best) {
                    best = grow;
                    bi = i;
                    bj = j;
                }
            }
        }
        const PixelBox joinedBox = rects[bi].Or(rects[bj]);
        // The later index goes first, so that the earlier one still points at the right element.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bi));
        // The joined box may meet others, so it is added by the same rules. Two rectangles went
        // and at most one comes back, so the recursion ends.
        AddBox(rects, joinedBox, most);
    }
}

}  // namespace

// Works out which parts of the window differ from the frame on show. False asks for a whole
// redraw, and the rectangles may then be half filled and must not be used.
bool SdlRenderer::Damage(std::vector<PixelBox>& rects) const {
    // Past this many changed calls (a list scrolling) the whole frame costs no more.
    constexpr int kMaxEdits = 96;
    constexpr std::size_t kMaxRects = 6;
    std::vector<std::uint64_t> a, b;
    a.reserve(shownItems_.size());
    b.reserve(items_.size());
    for (const Item& item : shownItems_) a.push_back(item.key);
    for (const Item& item : items_) b.push_back(item.key);
    std::vector<std::size_t> gone, added;
    if (!Unmatched(a, b, kMaxEdits, gone, added)) return false;
    // What vanished needs its old place repainted and what is new needs its own. A widget that
    // moved shows up in both lists, under its old box and its new one.
    for (std::size_t i : gone) AddBox(rects, shownItems_[i].box, kMaxRects);
    for (std::size_t i : added) AddBox(rects, items_[i].box, kMaxRects);
    if (rects.empty()) return false;  // the same pixels by other calls: draw it whole, once
    // A call that SDL would paint otherwise when cut is drawn whole: each rectangle grows to
    // hold every such call it meets.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t r = 0; r < rects.size(); ++r) {
            for (const Item& item : items_) {
                if (!item.exact && !item.box.Empty() && rects[r].Meets(item.box) && !rects[r].Contains(item.box)) {
                    rects[r] = rects[r].Or(item.box);
                    grew = true;
                }
            }
        }
        // Rectangles that grew may now meet, so they are joined again, and the round repeats
        // because the joined ones can cut further calls. It ends once no inexact call is cut.
        if (grew) {
            std::vector<PixelBox> joined;
            for (const PixelBox& r : rects) AddBox(joined, r, kMaxRects);
            rects.swap(joined);
        }
    }
    const PixelBox window{0, 0, viewport_.PixelWidth(), viewport_.PixelHeight()};
    long long area = 0;
    for (PixelBox& r : rects) {
        r = r.And(window);
        area += r.Area();
    }
    // A partial redraw must touch less than half of the window: at 1000 by 2000 pixels that is
    // fewer than 1,000,000. Beyond that, running the list once for each rectangle gains too
    // little.
    return area * 2 < window.Area();
}

// One recorded drawing command; clip commands are the replaying loop's, which clips as it goes.
void SdlRenderer::Paint(const Command& c) {
    switch (c.kind) {
        case Command::Kind::Clip:
            break;
        case Command::Kind::Fill:
            spritePainter_.Fill(c.rect, c.color);
            break;
        case Command::Kind::Sprite:
            spritePainter_.Draw(*c.sprite, c.rect, c.color, c.unitScale, c.angle, c.preserveAspect);
            break;
        case Command::Kind::Picture:
            spritePainter_.DrawPicture(c.key, c.version, c.width, c.height, c.rgba, c.rect, c.color, c.round);
            break;
        case Command::Kind::Text:
            textPainter_.Draw(*c.block, c.rect.x, c.rect.y, c.alpha, c.glow ? &c.glowStyle : nullptr);
            break;
    }
}

// Runs through the whole command list once for each rectangle, with clips narrowed to it. Since
// the calls are repeated from the bottom up, translucent ones blend over freshly painted ground
// and not over their own earlier result.
void SdlRenderer::ReplayWithin(const std::vector<PixelBox>& rects) {
    SDL_Renderer* r = window_.Renderer();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    long long area = 0;
    for (const PixelBox& within : rects) {
        if (within.Empty()) continue;
        area += within.Area();
        PixelBox clip = within;
        for (std::size_t i = 0; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            if (c.kind == Command::Kind::Clip) {
                clip = Outer(c.rect).And(within);
                // An empty clip is not handed to SDL, whose old clip then stays set; the check
                // further down skips painting until a clip command opens an area again.
                if (!clip.Empty()) {
                    const SDL_Rect sdl{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
                    SDL_RenderSetClipRect(r, &sdl);
                }
                continue;
            }
            // The box and the command share the index, so the list must not be altered between
            // DropHidden and this loop.
            if (clip.Empty() || !touched_[i].Meets(within)) continue;
            Paint(c);
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    stats_.drawn = true;
    stats_.partial = true;
    stats_.drawnPixels = area;
    stats_.damage = rects;
    // Ends the painters' frame once, after the last rectangle, as the same text blocks and sprites
    // are used again for each of them.
    textPainter_.EndFrame();
    spritePainter_.EndFrame();
}

// SDL may hold drawing calls in a queue, so they are flushed into the surface first; updating the
// window without that could show pixels from before this frame.
void SdlRenderer::PresentWithin(const std::vector<PixelBox>& rects) {
    // SDL's software renderer draws into the window's own surface: only the damaged rectangles
    // need to reach the display.
    SDL_RenderFlush(window_.Renderer());
    std::vector<SDL_Rect> out;
    for (const PixelBox& b : rects) {
        if (!b.Empty()) out.push_back(SDL_Rect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    }
    // With nothing to copy, or when SDL reports a failure, an ordinary present takes over, so the
    // frame still reaches the display.
    if (out.empty() || SDL_UpdateWindowSurfaceRects(window_.Window(), out.data(), static_cast<int>(out.size())) != 0)
        Present();
}

void SdlRenderer::Replay() {
    SDL_Renderer* r = window_.Renderer();
    // The bars lie outside the content, so a clip left over from earlier would cut them off.
    SDL_RenderSetClipRect(r, nullptr);
    // Only the bars: the ground fill covers the rest, and every pixel costs a software renderer.
    const PixelRect content = viewport_.Content();
    // Rounded inwards, so the bars also paint an edge pixel that the content covers in part.
    // Content from 10.5 to 110.5 leaves 11 to 110 inside, and the ground fill is then drawn over
    // the bars' edge.
    const SDL_Rect inside{static_cast<int>(std::ceil(content.x)), static_cast<int>(std::ceil(content.y)),
                          static_cast<int>(std::floor(content.x + content.w)) - static_cast<int>(std::ceil(content.x)),
                          static_cast<int>(std::floor(content.y + content.h)) - static_cast<int>(std::ceil(content.y))};
    const int W = viewport_.PixelWidth(), H = viewport_.PixelHeight();
    const SDL_Rect bars[4] = {{0, 0, W, inside.y},
                              {0, inside.y + inside.h, W, H - inside.y - inside.h},
                              {0, inside.y, inside.x, inside.h},
                              {inside.x + inside.w, inside.y, W - inside.x - inside.w, inside.h}};
    // The bars replace what was there, so blending is off for them and comes back on before the
    // commands, which may be translucent.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, theme_->color.letterbox.r, theme_->color.letterbox.g, theme_->color.letterbox.b, 255);
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(r, &bar);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Command::Kind::Clip: {
                // Rounds outwards as Outer does, so that a whole redraw and a partial one clip at
                // the same pixels.
                const int x0 = static_cast<int>(std::floor(c.rect.x)), y0 = static_cast<int>(std::floor(c.rect.y));
                const int x1 = static_cast<int>(std::ceil(c.rect.x + c.rect.w)),
                          y1 = static_cast<int>(std::ceil(c.rect.y + c.rect.h));
                const SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
                SDL_RenderSetClipRect(r, &clip);
                break;
            }
            case Command::Kind::Fill:
            case Command::Kind::Sprite:
            case Command::Kind::Picture:
            case Command::Kind::Text:
                Paint(c);
                break;
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    stats_.drawn = true;
    stats_.partial = false;
    stats_.drawnPixels = static_cast<long long>(W) * H;
    textPainter_.EndFrame();
    spritePainter_.EndFrame();
}

// Gives the scale and alpha that an object and its children are drawn with while its animator's
// entrance runs, and hands back the parent's unchanged when there is none. It remembers when the
// entrance began from frame to frame, so it has to be called even for objects that are out of
// sight.
SdlRenderer::Pop SdlRenderer::EntranceOf(const engine::GameObject& o, const PixelRect& r, const Pop& outer) {
    const auto* animator = o.GetComponent<engine::Animator>();
    if (animator == nullptr || !animator->controller) return outer;
    const std::string& idle = animator->controller->defaultState;
    Entrance now{animator->State(), -1};
    auto it = entrances_.find(animator);
    if (animator->State() != idle) {
        // A start time already noted is kept, so the entrance goes on instead of restarting with
        // each frame; -1 means that none is running.
        if (it != entrances_.end() && it->second.since >= 0) {
            now.since = it->second.since;
        } else if (it != entrances_.end()) {
            now.since = engine::Time::time;  // it left the idle state since the last frame
        }
    }
    // Stored in the idle state as well, so that the next frame can tell a change of state from an
    // animator it has not met.
    seenEntrances_[animator] = now;
    if (now.since < 0) return outer;
    const double t = std::clamp((engine::Time::time - now.since) / kEntranceSeconds, 0.0, 1.0);
    if (t >= 1) return outer;
    // Ease out with a touch of overshoot, so it lands instead of stopping.
    const float u = static_cast<float>(t) - 1;
    // The curve runs from 0 at u = -1 to 1 at u = 0 and passes 1 on the way: at t = 0.7 it gives
    // about 1.05, which makes the scale below about 1.005 before it settles at 1.
    const float ease = 1 + 2.2f * u * u * u + 1.2f * u * u;
    Pop pop = outer;
    // The pivot is the middle of the object as the outer entrance already places it, so nested
    // entrances shrink around what is seen.
    const PixelRect centre = outer.Apply(r);
    pop.cx = centre.x + centre.w / 2;
    pop.cy = centre.y + centre.h / 2;
    pop.scale = outer.scale * (0.9f + 0.1f * ease);
    // Fading in ends before the scaling does: alpha is full from t = 0.625 on.
    pop.alpha = outer.alpha * std::clamp(static_cast<float>(t) * 1.6f, 0.0f, 1.0f);
    return pop;
}

// Records an object, then its children in order, so later siblings lie on top. An inactive object
// ends its whole branch, while one that is merely out of sight still has its children visited,
// since they can reach outside its rectangle.
void SdlRenderer::DrawObject(const engine::GameObject& o, const PixelRect& clip, const Pop& outer,
                             const engine::GameObject::Placement* parent) {
    if (!o.ActiveSelf()) return;
    ++stats_.objects;
    const engine::GameObject::Placement placed = o.Place(parent);
    const engine::Rect sr = placed.ScreenRect();
    const PixelRect raw = viewport_.ToPixels(sr.min.x, sr.min.y, sr.Width(), sr.Height());
    const Pop pop = EntranceOf(o, raw, outer);
    const PixelRect p = pop.Apply(raw);
    const engine::Vec3 ws = placed.worldScale;
    // This scale already holds the entrance's and goes to the labels. DrawImage gets the bare
    // world scale instead, because it multiplies by the entrance itself; passing this one would
    // apply it twice.
    const float worldScale = std::abs(ws.y) * pop.scale;
    // An alpha of 0.004 is about one step out of 255, so anything at or below it would hardly
    // leave a trace.
    const bool visible = clip.w > 0 && clip.h > 0 && worldScale > 0.001f && pop.alpha > 0.004f && Overlaps(p, clip);

    const auto* field = o.GetComponent<engine::InputField>();
    const engine::GameObject* fieldText = field ? FieldTextObject(o, *field) : nullptr;
    // Noted before the children are visited, so that when the walk reaches the label it can show
    // what was typed in place of its own text.
    if (field != nullptr && fieldText != nullptr) fieldLabels_[fieldText] = field;

    if (visible) {
        // Set again for each visible object, because the one drawn before may have left a narrower
        // clip behind, such as a scroll view's or that of a partly filled image.
        SetClip(clip);
        DrawImage(o, p, pop, ws.y);
        if (const auto* rawImage = o.GetComponent<engine::RawImage>();
            rawImage && rawImage->Enabled() && rawImage->texture)
            DrawTexture(rawImage, *rawImage->texture, rawImage->color, p, pop.alpha, rawImage->round);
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
    if (const auto* scroll = o.GetComponent<engine::ScrollView>(); scroll && scroll->Enabled())
        childClip = Intersect(clip, p);
    // The children get a pointer to this object's placement, which lives on the stack just long
    // enough for the recursion.
    for (std::size_t i = 0; i < o.ChildCount(); ++i) DrawObject(*o.GetChild(i), childClip, pop, &placed);
    // The ring comes after the children, so the widget's own contents do not cover it.
    if (visible && keyboardFocus_ && focused_ == &o) DrawFocusRing(p, clip, pop.alpha);
}

void SdlRenderer::DrawFocusRing(const PixelRect& p, const PixelRect& clip, float alpha) {
    // Drawn over the widget's own edge, so a neighbour never hides it.
    SetClip(clip);
    // At least two pixels wide, so the ring stays visible in a small window. The four strips lie
    // inside the rectangle, within the box the widget takes up anyway.
    const float w = std::max(2.0f, theme_->focusRingWidth * viewport_.Scale());
    Rgba c = theme_->color.focusRing;
    c.a = static_cast<std::uint8_t>(c.a * alpha);
    for (const PixelRect& side : {PixelRect{p.x, p.y, p.w, w}, PixelRect{p.x, p.y + p.h - w, p.w, w},
                                  PixelRect{p.x, p.y, w, p.h}, PixelRect{p.x + p.w - w, p.y, w, p.h}})
        Fill(side, c);
}

void SdlRenderer::DrawTexture(const void* key, const engine::Texture& t, const engine::Color& color, const PixelRect& p,
                              float alpha, bool round) {
    // The command keeps a bare pointer with no length, so the buffer is checked here: 2 by 2
    // pixels need 16 bytes. The sizes are widened before multiplying so that large ones do not
    // overflow an int.
    if (t.width <= 0 || t.height <= 0 ||
        t.rgba.size() < static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4)
        return;
    Rgba tint = ToRgba(color);
    tint.a = static_cast<std::uint8_t>(tint.a * alpha);
    Command c;
    c.kind = Command::Kind::Picture;
    c.rect = p;
    c.color = tint;
    c.key = key;
    c.version = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(t.rgba.data()));
    c.width = t.width;
    c.height = t.height;
    // The pixels are not copied; the texture's buffer has to stay in place until the replay has
    // painted it.
    c.rgba = t.rgba.data();
    c.round = round;
    commands_.push_back(c);
}

// A texture takes precedence over the sprite. Otherwise the sprite's name is changed to suit the
// widget's state, and where no sprite exists for that state the tint stands in for it.
void SdlRenderer::DrawImage(const engine::GameObject& o, const PixelRect& p, const Pop& pop, float worldScaleY) {
    const auto* img = o.GetComponent<engine::Image>();
    if (img == nullptr || !img->Enabled()) return;
    if (img->texture) {
        ++stats_.images;
        DrawTexture(img, *img->texture, img->color, p, pop.alpha);
        return;
    }
    Rgba tint = Shown(ToRgba(img->color));
    tint.a = static_cast<std::uint8_t>(std::lround(tint.a * pop.alpha));
    if (tint.a == 0) return;
    ++stats_.images;
    std::string name = img->sprite;
    // Changes the name just when the candidate exists, so a missing variant leaves the sprite
    // chosen so far.
    auto pick = [&](const std::string& candidate) {
        if (spritePainter_.Has(candidate)) {
            name = candidate;
            return true;
        }
        return false;
    };
    if (const auto* toggle = o.GetComponent<engine::Toggle>(); toggle && toggle->IsOn() && !name.empty()) {
        std::string base = name;
        // For a toggle that is on, "check_off" is cut to "check" and becomes "check_on", or else
        // "check_selected", or else stays "check_off". The length test keeps a bare "_off" from
        // being cut to nothing.
        if (base.size() > 4 && base.ends_with("_off")) base.resize(base.size() - 4);
        if (!pick(base + "_on")) pick(base + "_selected");
    }
    if (const auto* handler = o.GetComponent<engine::PointerHandler>()) {
        if (!handler->IsInteractable()) {
            // State variants are built from the image's own sprite name, not from the toggle's.
            // Without one the colour is dimmed to 60 percent and alpha cut to three quarters, so
            // 200 becomes 120 and 255 becomes 191.
            if (name.empty() || !pick(img->sprite + "_disabled"))
                tint = Rgba{Shade(tint, 0.6f).r, Shade(tint, 0.6f).g, Shade(tint, 0.6f).b,
                            static_cast<std::uint8_t>(tint.a * 3 / 4)};
        } else if (pressed_ == &o) {
            // With a toggle that is on, this looks for "check_off_pressed"; if there is none,
            // "check_on" stays and is darkened.
            if (name.empty() || !pick(img->sprite + "_pressed")) tint = Shade(tint, 0.82f);
        } else if (focused_ == &o && o.GetComponent<engine::InputField>() != nullptr && !name.empty()) {
            pick(img->sprite + "_focused");
        }
    }

    PixelRect dst = p;
    const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    // The rectangle itself keeps its full width, so the sprite's shape is not squeezed: an amount
    // of 0.25 on 200 pixels shows the left 50 of the full picture.
    if (fill < 1) {
        // Fills from the left: the part past the amount is clipped off.
        SetClip(Intersect(currentClip_, PixelRect{p.x, p.y, p.w * fill, p.h}));
    }
    const float unitScale = viewport_.Scale() * std::abs(worldScaleY) * pop.scale;
    SpriteLibrary& library = HighContrast() ? contrastSprites_ : sprites_;
    const Sprite* sprite = name.empty() ? nullptr : library.Find(name);
    if (sprite == nullptr) {
        // An image without a sprite name is a plain rectangle by intent and draws without a
        // warning.
        if (!name.empty()) WarnOnce(name);
        Fill(dst, tint);
    } else {
        Command c;
        c.kind = Command::Kind::Sprite;
        c.rect = dst;
        c.color = tint;
        c.sprite = sprite;
        c.unitScale = unitScale;
        // The angle follows the clock, wrapped to one turn so that a long run does not cost the
        // float its precision. It is part of the call's key, so a spinner keeps repainting its own
        // surroundings while it turns.
        c.angle = sprite->spins
                      ? static_cast<float>(std::fmod(engine::Time::time * 360.0 * theme_->spinnerTurnsPerSecond, 360.0))
                      : 0.0f;
        c.preserveAspect = img->preserveAspect;
        commands_.push_back(c);
        if (HighContrast()) {
            if (const char* ringName = RingOf(sprite->name); ringName != nullptr) {
                if (const Sprite* ring = library.Find(ringName)) {
                    // The ring starts as a copy of the sprite's command, so it shares its
                    // rectangle and scale, and it is recorded afterwards to lie on top. Its alpha
                    // follows the tint, so it fades along with the widget.
                    Command ringed = c;
                    ringed.sprite = ring;
                    ringed.angle = 0;
                    ringed.preserveAspect = false;
                    const bool action = sprite->name.starts_with("button") || sprite->name.starts_with("option");
                    ringed.color = action ? theme_->color.primary : theme_->color.outline;
                    ringed.color.a = tint.a;
                    commands_.push_back(ringed);
                }
            }
        }
    }
}

void SdlRenderer::SetLook(int textSize, bool highContrast) {
    // A size outside the table is held to its ends, so a negative one gives the first scale.
    textScale_ = kTextScales[std::clamp(textSize, 0, static_cast<int>(std::size(kTextScales)) - 1)];
    theme_ = highContrast ? &core::kHighContrastTheme : &normalTheme_;
    // The colour of the bars is not part of FrameKey, so a change of look cannot be left for the
    // key to notice.
    Invalidate();
}

Rgba SdlRenderer::Shown(Rgba c) const {
    if (!HighContrast()) return c;
    // The screens colour their widgets from the normal palette: each such colour takes the
    // high-contrast one of the same role, whatever its alpha.
    using P = Theme::Palette;
    static constexpr Rgba P::*kRoles[] = {
        &P::background,   &P::backgroundLow, &P::letterbox,    &P::splash,      &P::surface,     &P::surfaceRaised,
        &P::outline,      &P::paper,         &P::paperOutline, &P::placeholder, &P::textPrimary, &P::textSecondary,
        &P::textOnPaper,  &P::primary,       &P::primaryLight, &P::primaryDark, &P::onPrimary,   &P::success,
        &P::successLight, &P::successDark,   &P::danger,       &P::dangerLight, &P::dangerDark,  &P::disabled,
        &P::disabledDark, &P::onDisabled,    &P::toast,        &P::noticeToast};
    // The first role whose normal colour matches wins, so the order of the table decides where two
    // roles share a colour. A colour that matches none passes through unchanged.
    for (Rgba P::*role : kRoles) {
        const Rgba from = normalTheme_.color.*role;
        if (from.r == c.r && from.g == c.g && from.b == c.b) {
            const Rgba to = theme_->color.*role;
            return Rgba{to.r, to.g, to.b, c.a};
        }
    }
    return c;
}

// The text is converted once and then found in the map. The reference holds at most until a later
// call clears the map, so use it before asking for another text.
const std::string& SdlRenderer::Decoded(const std::string& krutidev) {
    auto found = decoded_.find(krutidev);
    if (found != decoded_.end()) return found->second;
    // Bounded: a label whose text changes every frame must not grow the map without end.
    if (decoded_.size() >= 512) decoded_.clear();
    return decoded_.emplace(krutidev, i18n::QuickKrutidevToUnicode::KrutiDevToUnicode(krutidev)).first->second;
}

void SdlRenderer::DrawLabel(const engine::Label& label, const std::string& labelText, const PixelRect& r,
                            float worldScale, float alpha) {
    const bool krutidev = krutidevDecoding_ && FontSet::IsKrutidevName(label.font);
    const std::string& text = krutidev ? Decoded(labelText) : labelText;
    const float unitScale = viewport_.Scale() * worldScale;
    const auto owner = fieldLabels_.find(label.gameObject);
    // True just for the label that shows the focused field's text; an ordinary label is not in the
    // map.
    const bool caret = focused_ != nullptr && owner != fieldLabels_.end() && owner->second->gameObject == focused_;
    // An empty label still goes on when it has to show a caret. Text under one pixel high is not
    // worth laying out.
    if (label.fontSize * unitScale < 1 || (text.empty() && !caret)) return;
    TextStyle style;
    style.bold = FontSet::IsBoldName(label.font);
    style.color = Shown(ToRgba(label.color));
    // Under a caret, markup is taken as typed, so that the characters the field counts are the
    // same ones that are measured and drawn.
    style.rich = label.richText && !caret;
    float vertical = 0.5f;
    Alignment(label.alignment, style.align, vertical);
    // What was typed stays on one line inside its field, scrolled so that the caret shows.
    const engine::InputField* field = owner != fieldLabels_.end() ? owner->second : nullptr;
    const bool wraps = label.wrap && !label.shrinkToFit && field == nullptr;
    // Must run before the layout below: it writes the chosen size, unit scale and line gap into
    // the style.
    const float px = FittedSize(label, text, r, unitScale, style, wraps);
    const TextBlock& block = textPainter_.Layout(text, style, wraps ? r.w : 0);
    const float hx = style.align == HorizontalAlign::Left ? 0.0f : style.align == HorizontalAlign::Center ? 0.5f : 1.0f;
    // A block without lines has no height to divide, so the caret's height comes from the font
    // size.
    const float lineHeight = block.lines > 0 ? block.height / static_cast<float>(block.lines) : px * 1.35f;
    const float height = block.runs.empty() ? lineHeight : block.height;
    float x = r.x + (r.w - block.width) * hx;
    const float y = r.y + (r.h - height) * vertical;

    // Finds the place of a caret or selection edge by laying out the text before it on one line.
    // The count is in characters, not bytes, so a letter of several bytes is not cut in two.
    auto widthOf = [&](std::size_t characters) {
        if (characters == 0 || text.empty()) return 0.0f;
        return textPainter_.Layout(engine::Utf8Prefix(text, characters), style, 0).width;
    };
    const PixelRect outerClip = currentClip_;
    float caretX = 0;
    if (field != nullptr) {
        // Without a caret the end of the text is taken, so an overlong entry shows its last
        // letters.
        caretX = caret ? widthOf(field->CaretPosition()) : block.width;
        if (block.width > r.w) {
            const float caretRoom = std::max(2.0f, theme_->caretWidth * unitScale) + 2;
            // Shifts the text left just far enough. With a field 100 wide, text 150 wide and 4 of
            // room, a caret at the end shifts it by 54 and stands at 96, while a caret at 20 gives
            // a negative value that is held at 0 and shows the beginning.
            x = r.x - std::clamp(caretX - r.w + caretRoom, 0.0f, block.width - r.w + caretRoom);
        }
        SetClip(Intersect(outerClip, r));
        // Recorded before the text, so the letters lie on top of the selection.
        if (caret && field->HasSelection()) {
            const float a = widthOf(field->SelectionStart()), b = widthOf(field->SelectionEnd());
            Rgba c = theme_->color.selection;
            c.a = static_cast<std::uint8_t>(c.a * alpha);
            Fill(PixelRect{x + a, y, b - a, lineHeight}, c);
        }
    }

    Glow glow;
    const Glow* glowPtr = nullptr;
    if (label.material) {
        glow.dilate = label.material->GetFloat("_UnderlayDilate");
        glow.softness = label.material->GetFloat("_UnderlaySoftness");
        glow.radius = theme_->glowRadius * unitScale;
        glow.color = theme_->color.glow;
        if (label.material->HasProperty("_UnderlayColorR")) {
            glow.color = Rgba{
                Byte(label.material->GetFloat("_UnderlayColorR")), Byte(label.material->GetFloat("_UnderlayColorG")),
                Byte(label.material->GetFloat("_UnderlayColorB")), Byte(label.material->GetFloat("_UnderlayColorA"))};
        }
        // Without a positive dilate the text is drawn plain, whatever else the material sets.
        if (glow.dilate > 0) glowPtr = &glow;
    }
    Text(block, x, y, alpha, glowPtr);

    // Shown for the first half of each period: with a blink of 0.5 seconds it is on at 1.2 and off
    // at 1.7.
    if (caret && std::fmod(engine::Time::time, 2.0 * theme_->caretBlinkSeconds) < theme_->caretBlinkSeconds) {
        float cx = x + caretX, cy = y;
        if (block.runs.empty()) {
            // With no text the caret stands where the alignment would put the first letter: at the
            // left edge, the middle or the right edge.
            cx = r.x + r.w * hx;
        } else {
            cy = y + block.runs.front().y;
        }
        Rgba c = theme_->color.caret;
        c.a = static_cast<std::uint8_t>(c.a * alpha);
        Fill(PixelRect{cx + 1, cy + lineHeight * 0.12f, std::max(1.0f, theme_->caretWidth * unitScale),
                       lineHeight * 0.76f},
             c);
    }
    // Puts back the clip that was narrowed to the field above.
    if (field != nullptr) SetClip(outerClip);
}

// Chooses the size at which the text fits and returns it in pixels. The style is left set to that
// same size, which is what the caller lays out with, so each way out goes through the helper or
// follows its last call.
float SdlRenderer::FittedSize(const engine::Label& label, const std::string& text, const PixelRect& r, float unitScale,
                              TextStyle& style, bool wraps) {
    const auto at = [&](float scale) {
        style.pixelSize = label.fontSize * unitScale * scale;
        style.unitScale = unitScale * scale;
        // Line spacing is a percentage of the font size: 20 at 30 pixels adds 6.
        style.lineGap = label.lineSpacing * 0.01f * style.pixelSize;
        return style.pixelSize;
    };
    if (text.empty()) return at(1.0f);
    if (label.shrinkToFit) {
        const float px = at(textScale_);
        const TextBlock& block = textPainter_.Layout(text, style, 0);
        if (block.width <= r.w + 0.5f) return px;
        // One measurement is enough, as width is taken to grow in step with size: at a text scale
        // of 1, text 160 wide in a space of 100 gets 0.625. The scale stops at 0.5, below which
        // the text may overflow.
        return at(std::max(0.5f, textScale_ * r.w / block.width));
    }
    if (textScale_ <= 1.0f) return at(1.0f);
    at(1.0f);
    // The number of lines at the authored size is what the enlarged tries are measured against.
    const int authoredLines = textPainter_.Layout(text, style, wraps ? r.w : 0).lines;
    // Larger steps first, down to the authored size, which is kept even where it overflows.
    for (float scale : {textScale_, (textScale_ + 1.0f) / 2}) {
        const float px = at(scale);
        const TextBlock& block = textPainter_.Layout(text, style, wraps ? r.w : 0);
        // Half a pixel of leeway keeps rounding in the layout from rejecting a size that fits. A
        // text scale of 1.5 is tried first, then 1.25.
        if (block.width > r.w + 0.5f || block.height > r.h + 0.5f) continue;
        // More lines are fine for a paragraph, not for a word cut in two.
        if (block.lines > authoredLines && !WordsFit(text, style, r.w)) continue;
        return px;
    }
    // Called again because the failed tries left their larger size in the style.
    return at(1.0f);
}

// Measures each word on its own without wrapping, at the size the style holds now. Several
// separators in a row give empty words, which are skipped.
bool SdlRenderer::WordsFit(const std::string& text, const TextStyle& style, float width) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start &&
            textPainter_.Layout(std::string_view(text).substr(start, end - start), style, 0).width > width + 0.5f)
            return false;
        start = end + 1;
    }
    return true;
}

void SdlRenderer::DrawInputField(const engine::GameObject& o, const engine::InputField& field, const PixelRect& r,
                                 float scale, float alpha) {
    // A field built without a text label still shows what was typed, in the theme's body type.
    const bool focused = focused_ == &o;
    // An empty field without focus has neither text nor caret to show.
    if (field.Text().empty() && !focused) return;
    const float pad = theme_->space.m * viewport_.Scale() * scale;
    const PixelRect inner{r.x + pad, r.y, std::max(0.0f, r.w - 2 * pad), r.h};
    const float px = theme_->type.body * viewport_.Scale() * scale * textScale_;
    TextStyle style;
    style.pixelSize = px;
    // Taken from the theme in force, so it needs no translation through Shown as a widget's own
    // colour does.
    style.color = theme_->color.textPrimary;
    style.rich = false;
    const TextBlock& block = textPainter_.Layout(field.Text(), style, 0);
    const float lineHeight = block.lines > 0 ? block.height / static_cast<float>(block.lines) : px * 1.35f;
    const float y = inner.y + (inner.h - lineHeight) / 2;
    Text(block, inner.x, y, alpha, nullptr);
    if (focused && std::fmod(engine::Time::time, 2.0 * theme_->caretBlinkSeconds) < theme_->caretBlinkSeconds) {
        // The caret follows the end of the text here; with an empty field it stands just past the
        // left padding.
        Fill(PixelRect{inner.x + block.width + 2, y + lineHeight * 0.12f,
                       std::max(1.0f, theme_->caretWidth * viewport_.Scale()), lineHeight * 0.76f},
             theme_->color.caret);
    }
}

}  // namespace frontend

namespace frontend {

// Records the text by pointer, so the block must outlive the replay. The rectangle carries just
// the position, and DropHidden takes the size from the block.
void SdlRenderer::Text(const TextBlock& block, float x, float y, float alpha, const Glow* glow) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha <= 0 || block.runs.empty()) return;
    Command c;
    c.kind = Command::Kind::Text;
    c.rect = PixelRect{x, y, 0, 0};
    c.block = &block;
    c.alpha = alpha;
    if (glow != nullptr) {
        c.glow = true;
        // Copied by value, since DrawLabel passes the address of a local that is gone before the
        // replay.
        c.glowStyle = *glow;
    }
    commands_.push_back(c);
}

}  // namespace frontend
