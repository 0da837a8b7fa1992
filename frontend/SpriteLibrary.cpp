/*
 * Draws the interface's images by code, each on first request, and keeps them for later ones. Find
 * looks in the cache, then in the table behind Builders, runs the matching builder with the theme,
 * names the result and lets MarkFlatCenter examine it before storing it. A builder paints layers
 * from back to front on a SpriteCanvas and ends in Finish or Round, which set the borders. Picture
 * then marks those that keep their own colours. Border widths and canvas sizes are worked out from
 * the same radii, so a change to one needs a matching change to the other.
 */
#include "frontend/SpriteLibrary.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "frontend/SpriteCanvas.h"

namespace frontend {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
using C = SpriteCanvas;

// Borders are in sprite pixels, measured inwards from each side. They have to reach past the
// rounded corners, so that what lies between them is straight edge or plain middle.
Sprite Finish(const SpriteCanvas& canvas, float left, float top, float right, float bottom) {
    Sprite s;
    s.width = canvas.Width();
    s.height = canvas.Height();
    s.rgba = canvas.ToRgba8();
    s.border[0] = left;
    s.border[1] = top;
    s.border[2] = right;
    s.border[3] = bottom;
    return s;
}

// For drawings that have no stretchable middle: zero borders, and a flag asking for the
// proportions to be kept.
Sprite Round(const SpriteCanvas& canvas) {
    Sprite s = Finish(canvas, 0, 0, 0, 0);
    s.keepAspect = true;
    return s;
}

// A card: optional soft drop shadow, a fill and a hairline.
Sprite Card(Rgba fill, Rgba outline, float radius, float outlineWidth, bool shadow) {
    // The shadow's bottom edge lies 6 pixels below the card and its ramp of 14 reaches 7 further,
    // 13 in all, which the padding of 14 just holds. Without a shadow 2 pixels are enough for the
    // anti-aliased edge.
    const float pad = shadow ? 14.0f : 2.0f;
    // Leaves a straight run of 16 pixels between the corners. A radius of 16 without shadow gives
    // 2 * 18 + 16 = 52.
    const float size = 2 * (radius + pad) + 16;
    SpriteCanvas c(static_cast<int>(size), static_cast<int>(size));
    if (shadow) {
        // Painted before the card, which covers all of it but the rim that shows around and below.
        c.Fill(C::RoundedRect(pad, pad + 4, size - pad, size - pad + 6, radius), Paint{0, 0, 0, 0.35f}, 14);
    }
    c.Fill(C::RoundedRect(pad, pad, size - pad, size - pad, radius), Paint::From(fill));
    if (outlineWidth > 0) {
        // The ring's centre line runs half a line width inside the edge, so the whole line falls
        // within the card: a width of 3 covers the outer 3 pixels. Taking h off the radius as well
        // keeps both curves concentric.
        const float h = outlineWidth / 2;
        c.Fill(C::Outline(C::RoundedRect(pad + h, pad + h, size - pad - h, size - pad - h, radius - h), h),
               Paint::From(outline));
    }
    // Two pixels beyond the end of the corner curve. That leaves 12 of the 16 straight pixels as
    // the centre, whatever the radius.
    const float b = radius + pad + 2;
    return Finish(c, b, b, b, b);
}

enum class ButtonLook { Raised, Pressed, Disabled };

// A raised button: a darker lip under a face with a soft top-to-bottom gradient. Pressed sinks
// the face onto the lip; disabled is flat and grey so it reads as unavailable at a glance.
Sprite Button(const Theme& t, Rgba light, Rgba base, Rgba dark, ButtonLook look, float radius) {
    const float depth = t.buttonDepth;
    const float w = 2 * radius + 24;
    // The extra depth makes room for the lip, which has the same size as the face but sits lower
    // by depth.
    const float h = 2 * radius + 24 + depth;
    SpriteCanvas c(static_cast<int>(w), static_cast<int>(h));
    // With a depth of 10 a pressed face moves down 7 pixels and leaves 3 of the lip in view.
    const float sink = look == ButtonLook::Pressed ? depth * 0.7f : 0.0f;
    // This look takes its colours from the theme and does not use light, base and dark. The face
    // sits halfway down, showing half of the usual lip.
    if (look == ButtonLook::Disabled) {
        c.Fill(C::RoundedRect(1, 1 + depth, w - 1, h - 1, radius), Paint::From(t.color.disabledDark));
        c.Fill(C::RoundedRect(1, 1 + depth * 0.5f, w - 1, h - 1 - depth * 0.5f, radius), Paint::From(t.color.disabled));
    } else {
        c.Fill(C::RoundedRect(1, 1 + depth, w - 1, h - 1, radius), Paint::From(dark));
        const float top = 1 + sink, bottom = h - 1 - depth + sink;
        Paint hi = Paint::From(light), lo = Paint::From(base);
        if (look == ButtonLook::Pressed) {
            // Both ends of the gradient move towards the dark colour, the lower one further, so
            // the pressed face is darker than its raised form even at the top.
            hi = Paint::Mix(Paint::From(base), Paint::From(dark), 0.25f);
            lo = Paint::Mix(Paint::From(base), Paint::From(dark), 0.45f);
        }
        c.Fill(C::RoundedRect(1, top, w - 1, bottom, radius), C::VerticalGradient(hi, lo, top, bottom));
        // A thin sheen under the top edge gives the face its curve.
        c.Fill(C::Subtract(C::RoundedRect(4, top + 3, w - 4, bottom - 4, radius - 3),
                           C::RoundedRect(4, top + 7, w - 4, bottom + 4, radius - 3)),
               Paint{1, 1, 1, look == ButtonLook::Pressed ? 0.08f : 0.28f});
    }
    // The bottom border is larger by depth, so the lip keeps its thickness when the button is
    // stretched. Between the borders 12 by 12 pixels remain for any radius and depth.
    const float b = radius + 6;
    return Finish(c, b, b, b, b + depth);
}

Sprite Pill(Rgba fill, Rgba outline, float height, float outlineWidth) {
    // Straight middles in both directions, so the pill stretches to any chip size.
    const float r = height / 2;
    // A height of 88 gives a canvas of 112 by 98 with corners of radius 44. Borders of 46 and 45
    // then leave a middle of 20 by 8.
    const float w = height + 24, h = height + 10;
    SpriteCanvas c(static_cast<int>(w), static_cast<int>(h));
    c.Fill(C::RoundedRect(1, 1, w - 1, h - 1, r), Paint::From(fill));
    if (outlineWidth > 0) {
        const float hw = outlineWidth / 2;
        c.Fill(C::Outline(C::RoundedRect(1 + hw, 1 + hw, w - 1 - hw, h - 1 - hw, r - hw), hw), Paint::From(outline));
    }
    return Finish(c, r + 2, r + 1, r + 2, r + 1);
}

Sprite Plain(Paint p) {
    SpriteCanvas c(8, 8);
    // The rectangle overhangs the canvas by a pixel on each side, so the edge ramp falls outside
    // and even the corner pixels are fully covered.
    c.Fill(C::RoundedRect(-1, -1, 9, 9, 0), p);
    return Finish(c, 0, 0, 0, 0);
}

// The rupee sign as strokes in a box of side s: two bars, the bowl and the leg.
C::Distance RupeeShape(float ox, float oy, float s) {
    // The points below are laid out on a grid of 128. The stroke width scales with them, so the
    // sign keeps its weight at any size: a box of 92 gives strokes about 9.3 pixels thick.
    const float k = s / 128.0f;
    auto P = [&](float x, float y) { return Point{ox + x * k, oy + y * k}; };
    const float hw = 6.5f * k;
    C::Distance d = C::Capsule(P(30, 22), P(98, 22), hw);
    d = C::Union(d, C::Capsule(P(30, 46), P(98, 46), hw));
    // The half circle runs from (50, 22) through (74, 46) to (50, 70) on the grid, so it starts on
    // the top bar and ends where the short lower stroke does. All strokes are joined into one
    // distance, so overlaps are painted once.
    d = C::Union(d, C::Arc(ox + 50 * k, oy + 46 * k, 24 * k, hw, -pi / 2, pi / 2));
    d = C::Union(d, C::Capsule(P(30, 70), P(50, 70), hw));
    d = C::Union(d, C::Capsule(P(36, 72), P(88, 112), hw));
    return d;
}

C::Distance Star(float cx, float cy, float outer, float inner) {
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, because y grows downwards, and moves on by 36 degrees. Even steps
        // are the tips and odd ones the notches, which gives five points.
        const float a = -pi / 2 + static_cast<float>(i) * pi / 5;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return C::Polygon(std::move(pts));
}

Sprite Coin(const Theme& t) {
    const float s = 160, m = s / 2;
    SpriteCanvas c(static_cast<int>(s), static_cast<int>(s));
    c.Fill(C::Circle(m, m + 3, m - 4), Paint{0, 0, 0, 0.3f}, 6);
    c.Fill(C::Circle(m, m, m - 6), Paint::From(t.color.primaryDark));
    // The face is smaller than the rim and raised by 3 pixels, so 9 pixels of rim show below it
    // but only 3 above, which reads as thickness. The gradient's centre lies up and to the left to
    // match light from there.
    c.Fill(C::Circle(m, m - 3, m - 12),
           C::RadialGradient(Paint::From(t.color.primaryLight), Paint::From(t.color.primary), m - 20, m - 28, m));
    c.Fill(C::Outline(C::Circle(m, m - 3, m - 26), 2.5f), Paint::From(t.color.primaryDark, 0.8f));
    c.Fill(Star(m, m - 2, 34, 15), Paint::From(t.color.primaryDark));
    // A slightly smaller, lighter star moved up and left over the dark one leaves a dark edge
    // mostly at the lower right, so the star looks raised.
    c.Fill(Star(m - 1.5f, m - 4, 31, 13), Paint::From(t.color.primaryLight, 0.9f));
    return Round(c);
}

Sprite RupeeBadge(const Theme& t) {
    const float s = 160, m = s / 2;
    SpriteCanvas c(static_cast<int>(s), static_cast<int>(s));
    c.Fill(C::Circle(m, m + 3, m - 4), Paint{0, 0, 0, 0.3f}, 6);
    c.Fill(C::Circle(m, m, m - 6), Paint::From(t.color.successDark));
    // The highlight is the success colour with 30 percent white mixed in.
    c.Fill(C::Circle(m, m - 3, m - 12),
           C::RadialGradient(Paint::Mix(Paint::From(t.color.success), Paint{1, 1, 1, 1}, 0.3f),
                             Paint::From(t.color.success), m - 20, m - 28, m));
    // The sign's strokes are centred on 64 of the 128 grid, and 34 + 64 * 92 / 128 = 80 puts them
    // on the middle of the disc.
    c.Fill(RupeeShape(m - 46, m - 50, 92), Paint{1, 1, 1, 1});
    return Round(c);
}

Sprite RupeeMark() {
    SpriteCanvas c(128, 128);
    c.Fill(RupeeShape(0, 0, 128), Paint{1, 1, 1, 1});
    return Round(c);
}

// A glossy ball: lit from the upper left, with a specular spot and a darker rim.
Sprite Ball(Rgba base, Rgba light) {
    const float s = 200, m = s / 2;
    SpriteCanvas c(static_cast<int>(s), static_cast<int>(s));
    c.Fill(C::Circle(m, m + 5, m - 6), Paint{0, 0, 0, 0.35f}, 8);
    // Mixing with opaque black darkens the colour without making the rim translucent when the base
    // is opaque.
    const Paint dark = Paint::Mix(Paint::From(base), Paint{0, 0, 0, 1}, 0.35f);
    // The gradient is centred up and to the left of the ball, and its radius of 90 is shorter than
    // the way to the far side, so the lower right is plain base colour.
    c.Fill(C::Circle(m, m, m - 8), C::RadialGradient(Paint::From(light), Paint::From(base), m - 30, m - 34, m * 0.9f));
    c.Fill(C::Outline(C::Circle(m, m, m - 10), 3), dark, 2);
    // The wide ramp of 12 blurs the spot's outline, which is why the approximate distance of an
    // ellipse is good enough here.
    c.Fill(C::Ellipse(m - 28, m - 40, 30, 18), Paint{1, 1, 1, 0.45f}, 12);
    return Round(c);
}

Sprite Dice(const Theme& t, Rgba face, Rgba shade) {
    const float s = 200, r = 36;
    SpriteCanvas c(static_cast<int>(s), static_cast<int>(s));
    c.Fill(C::RoundedRect(10, 18, s - 10, s - 4, r), Paint{0, 0, 0, 0.4f}, 12);
    // This block ends at 192 and the face above it at 180, so a band of 12 pixels in the shade
    // colour remains visible as the lower side. Its top starts below the face's top and stays
    // hidden.
    c.Fill(C::RoundedRect(8, 14, s - 8, s - 8, r), Paint::From(shade));
    c.Fill(C::RoundedRect(8, 8, s - 8, s - 20, r),
           C::VerticalGradient(Paint::From(face), Paint::Mix(Paint::From(face), Paint::From(shade), 0.45f), 8, s - 20));
    c.Fill(C::Outline(C::RoundedRect(9, 9, s - 9, s - 21, r - 1), 1.5f), Paint{1, 1, 1, 0.6f});
    (void)t;
    return Round(c);
}

Sprite Spinner(const Theme& t) {
    const float s = 160, m = s / 2, r = 58, hw = 9;
    SpriteCanvas c(static_cast<int>(s), static_cast<int>(s));
    const Paint head{1, 1, 1, 1};
    (void)t;
    // A faint full ring, so the track can also be seen in the gap that the arc leaves open.
    c.Fill(C::Outline(C::Circle(m, m, r), hw), Paint{1, 1, 1, 0.15f});
    // The tail fades so the turning direction reads even in a still screenshot.
    c.Fill(C::Arc(m, m, r, hw, 0, 1.7f * pi), [=](float x, float y) {
        // atan2 gives -pi to pi; moving the negative half up by a turn makes the angle run with
        // the arc, from 0 at the tail to 1.7 pi at the head. Alpha follows it, with half at 0.85
        // pi. The round caps reach about 0.05 pi past each end, so the limit of 1.85 pi lies clear
        // between the head's cap and the tail's.
        float a = std::atan2(y - m, x - m);
        if (a < 0) a += 2 * pi;
        Paint p = head;
        // Just behind the start the angle wraps to near 2 pi: that is the faded tail's cap.
        p.a = a > 1.85f * pi ? 0.0f : std::clamp(a / (1.7f * pi), 0.0f, 1.0f);
        return p;
    });
    Sprite out = Round(c);
    // The pixels hold one still position; the turning is left to whoever draws the sprite, and
    // this flag asks for it.
    out.spins = true;
    return out;
}

// The shape receives the side length and places its points as fractions of it. Stroke widths in
// the table are plain pixels meant for a side of 96, so another side would change how heavy the
// icons look.
Sprite Icon(const std::function<C::Distance(float)>& shape) {
    const float s = 96;
    SpriteCanvas c(static_cast<int>(s), static_cast<int>(s));
    c.Fill(shape(s), Paint{1, 1, 1, 1});
    return Round(c);
}

Sprite Toggle(const Theme& t, bool on) {
    const float w = 150, h = 84, r = h / 2;
    SpriteCanvas c(static_cast<int>(w), static_cast<int>(h));
    c.Fill(C::RoundedRect(2, 2, w - 2, h - 2, r - 2), Paint::From(on ? t.color.success : t.color.disabled));
    // The knob's centre is 42 from the left when off and 42 from the right, at 108, when on. Its
    // radius of 33 leaves a gap of 7 pixels to the track on the near side, above and below.
    const float kx = on ? w - r : r;
    c.Fill(C::Circle(kx, r + 2, r - 9), Paint{0, 0, 0, 0.3f}, 5);
    c.Fill(C::Circle(kx, r, r - 9), Paint{1, 1, 1, 1});
    return Round(c);
}

Sprite Checkbox(const Theme& t, bool on) {
    const float s = 88;
    SpriteCanvas c(static_cast<int>(s), static_cast<int>(s));
    if (on) {
        c.Fill(C::RoundedRect(4, 4, s - 4, s - 4, 18), Paint::From(t.color.primary));
        // Both strokes meet at (38, 60) and are filled as one shape, so the joint is not blended
        // twice.
        c.Fill(C::Union(C::Capsule({24, 46}, {38, 60}, 5), C::Capsule({38, 60}, {64, 30}, 5)),
               Paint::From(t.color.onPrimary));
    } else {
        c.Fill(C::RoundedRect(4, 4, s - 4, s - 4, 18), Paint::From(t.color.paper));
        // The ring is centred 2 pixels inside the box, and its radius is smaller by the same 2 so
        // that the corners run parallel.
        c.Fill(C::Outline(C::RoundedRect(6, 6, s - 6, s - 6, 16), 2.5f), Paint::From(t.color.outline));
    }
    return Round(c);
}

Sprite Gradient(Rgba top, Rgba bottom) {
    SpriteCanvas c(8, 256);
    // Overhangs the canvas so that no edge is anti-aliased, while the gradient itself spans
    // exactly the 256 rows.
    c.Fill(C::RoundedRect(-1, -1, 9, 257, 0), C::VerticalGradient(Paint::From(top), Paint::From(bottom), 0, 256));
    return Finish(c, 0, 0, 0, 0);
}

// Shape sprites are drawn in white and greys so that the image's colour gives them their hue;
// picture sprites carry their own colours and take only the image's alpha.
Sprite Picture(Sprite s) {
    s.tintable = false;
    return s;
}

// Opaque greys for the shapes that get their hue later. Against white, the rim stands at about 70
// percent, the shade at 84 and the lip at 55, and those steps are what keeps the parts apart once
// coloured.
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRim{178, 178, 178, 255};
constexpr Rgba kShade{214, 214, 214, 255};
constexpr Rgba kLip{140, 140, 140, 255};

// A wide picture for a game's card: the number line, a target and two dice near it (or far).
Sprite DuelCard(const Theme& t, bool near) {
    const float w = 600, h = 400;
    SpriteCanvas c(static_cast<int>(w), static_cast<int>(h));
    c.Fill(C::RoundedRect(4, 4, w - 4, h - 4, t.radius.large),
           C::VerticalGradient(Paint::From(t.color.surfaceRaised), Paint::From(t.color.surface), 4, h - 4));
    c.Fill(C::Outline(C::RoundedRect(6, 6, w - 6, h - 6, t.radius.large - 2), 2), Paint::From(t.color.outline));
    c.Fill(C::Capsule({60, 300}, {540, 300}, 4), Paint::From(t.color.textSecondary, 0.8f));
    for (int i = 0; i <= 8; ++i) {
        // Nine marks, 60 pixels apart, from 60 to 540; the fifth is at 300, where the target is
        // drawn over it.
        const float x = 60 + 60.0f * static_cast<float>(i);
        c.Fill(C::Capsule({x, 288}, {x, 312}, 3), Paint::From(t.color.textSecondary, 0.8f));
    }
    c.Fill(C::Circle(300, 300, 26), Paint::From(t.color.primary));
    c.Fill(C::Outline(C::Circle(300, 300, 40), 4), Paint::From(t.color.primary, 0.7f));
    // Near dice are centred at 205 and 395, far ones at 85 and 515. With a half width of 55, the
    // far pair spans 30 to 570 and still fits on the card of 600.
    const float spread = near ? 95 : 215;
    for (float side : {-1.0f, 1.0f}) {
        const float x = 300 + side * spread;
        c.Fill(C::RoundedRect(x - 55, 105, x + 55, 215, 22), Paint{0, 0, 0, 0.35f}, 8);
        c.Fill(C::RoundedRect(x - 55, 98, x + 55, 208, 22), Paint::From(t.color.dice));
        c.Fill(C::Circle(x, 153, 12), Paint::From(side < 0 ? t.color.ballBlack : t.color.ballRed));
        // A short stem below each die points down at the line.
        c.Fill(C::Capsule({x, 222}, {x, 262}, 4), Paint::From(t.color.textSecondary));
    }
    if (!near) {
        // A bar above the target with one slanted stroke at each end, shown only on the far
        // picture to stress the distance.
        c.Fill(C::Union(C::Capsule({250, 60}, {350, 60}, 4),
                        C::Union(C::Capsule({250, 60}, {270, 45}, 4), C::Capsule({350, 60}, {330, 45}, 4))),
               Paint::From(t.color.primaryLight));
    }
    return Picture(Finish(c, 0, 0, 0, 0));
}

Sprite OfferSplash(const Theme& t) {
    const float w = 800, h = 1000;
    SpriteCanvas c(static_cast<int>(w), static_cast<int>(h));
    c.Fill(C::RoundedRect(6, 6, w - 6, h - 6, t.radius.large),
           C::VerticalGradient(Paint::From(t.color.danger), Paint::From(t.color.dangerDark), 6, h - 6));
    c.Fill(C::Outline(C::RoundedRect(18, 18, w - 18, h - 18, t.radius.large - 10), 4), Paint::From(t.color.primary));
    // Confetti on a fixed pattern: the same picture every run.
    unsigned seed = 7;
    for (int i = 0; i < 60; ++i) {
        // Unsigned arithmetic wraps by definition, so the sequence repeats exactly. With 32-bit
        // unsigned the first step from 7 gives 3429651764, whose remainder by 720 is 164, so the
        // first dot lies at x = 204.
        seed = seed * 1103515245u + 12345u;
        const float x = 40 + static_cast<float>(seed % 720);
        seed = seed * 1103515245u + 12345u;
        const float y = 40 + static_cast<float>(seed % 920);
        const Rgba col = i % 3 == 0 ? t.color.primaryLight : i % 3 == 1 ? t.color.dice : t.color.success;
        // Radii run from 4 to 7 and the centres stay at least 40 from each side, so the dots keep
        // clear of the frame. They are painted before the medal, which hides those behind it.
        c.Fill(C::Circle(x, y, 4 + static_cast<float>(i % 4)), Paint::From(col, 0.75f));
    }
    // The glow's ramp of 60 runs from 160 to 220 pixels around the centre, so it shows outside the
    // medal's radius of 150.
    c.Fill(C::Circle(400, 430, 190), Paint{1, 0.85f, 0.4f, 0.25f}, 60);
    c.Fill(C::Circle(400, 430, 150), Paint::From(t.color.primaryDark));
    c.Fill(C::Circle(400, 424, 138),
           C::RadialGradient(Paint::From(t.color.primaryLight), Paint::From(t.color.primary), 370, 390, 150));
    c.Fill(Star(400, 426, 80, 34), Paint::From(t.color.primaryDark));
    c.Fill(Star(397, 422, 74, 31), Paint::From(t.color.primaryLight));
    return Picture(Finish(c, 0, 0, 0, 0));
}

// A round badge in its own colour with a white mark: the ledger's credit and debit arrows, the
// detail view's match and miss.
Sprite Badge(Rgba fill, const std::function<C::Distance(float)>& mark) {
    const float s = 96;
    SpriteCanvas c(static_cast<int>(s), static_cast<int>(s));
    c.Fill(C::Circle(s / 2, s / 2, s / 2 - 2), Paint::From(fill));
    // The mark is given the side length, as in Icon, and must fit within the disc of radius 46.
    c.Fill(mark(s), Paint{1, 1, 1, 1});
    return Picture(Round(c));
}

C::Distance Arrow(float s, bool down) {
    // The upward values mirror the downward ones: 0.28 is 1 - 0.72, and so on. On a side of 96 the
    // downward shaft runs from about 25 to 69, and its wings start at the tip and rise to about
    // 50.
    const float tip = down ? s * 0.72f : s * 0.28f;
    const float tail = down ? s * 0.26f : s * 0.74f;
    const float wing = down ? s * 0.52f : s * 0.48f;
    return C::Union(
        C::Capsule({s / 2, tail}, {s / 2, tip}, 5),
        C::Union(C::Capsule({s / 2, tip}, {s * 0.32f, wing}, 5), C::Capsule({s / 2, tip}, {s * 0.68f, wing}, 5)));
}

Sprite Disabled(const Theme& t, float radius) {
    // The three colours passed here have no effect in the disabled look, so the disabled buttons
    // of equal radius come out the same whatever their enabled colour.
    return Picture(Button(t, t.color.disabled, t.color.disabled, t.color.disabledDark, ButtonLook::Disabled, radius));
}

using Builder = std::function<Sprite(const Theme&)>;

// Buttons in the theme's success and danger colours, drawn in their own colours (not tinted).
Builder SuccessButton(ButtonLook look) {
    // Only the look is captured. Colours and radius are read from the theme at the time the sprite
    // is built.
    return [look](const Theme& t) {
        return Picture(Button(t, t.color.successLight, t.color.success, t.color.successDark, look, t.radius.medium));
    };
}

Builder DangerButton(ButtonLook look) {
    return [look](const Theme& t) {
        return Picture(Button(t, t.color.dangerLight, t.color.danger, t.color.dangerDark, look, t.radius.medium));
    };
}

// The single list of sprite names, made on the first call and shared by Find and Names. Making it
// draws nothing; it only stores the builders. Names must be unique, since Find stops at the first
// match and a second entry would not be reached. Entries that draw the same picture under two
// names are built and cached separately.
const std::vector<std::pair<std::string, Builder>>& Builders() {
    static const std::vector<std::pair<std::string, Builder>> table = {
        // Shapes, tinted by the image's colour.
        {"white",
         [](const Theme&) {
             return Plain(Paint{1, 1, 1, 1});
         }},
        {"rounded", [](const Theme& t) { return Card(kWhite, Rgba{}, t.radius.medium, 0, false); }},
        {"panel", [](const Theme& t) { return Card(kWhite, kRim, t.radius.large, t.outlineWidth, true); }},
        {"card", [](const Theme& t) { return Card(kWhite, kRim, t.radius.medium, t.outlineWidth, false); }},
        {"row", [](const Theme& t) { return Card(kWhite, Rgba{}, t.radius.small, 0, false); }},
        // Rings alone, drawn over cards and buttons in high contrast.
        {"outline_small",
         [](const Theme& t) {
             // The transparent fill leaves the canvas untouched, so only the ring is drawn. Its
             // empty centre also fails the opacity check in MarkFlatCenter.
             return Card(Rgba{0, 0, 0, 0}, kWhite, t.radius.small, t.outlineWidth, false);
         }},
        {"outline_medium",
         [](const Theme& t) {
             return Card(Rgba{0, 0, 0, 0}, kWhite, t.radius.medium, t.outlineWidth, false);
         }},
        {"outline_pill",
         [](const Theme& t) {
             return Pill(Rgba{0, 0, 0, 0}, kWhite, 88, t.outlineWidth);
         }},
        {"outline_large",
         [](const Theme& t) {
             return Card(Rgba{0, 0, 0, 0}, kWhite, t.radius.large, t.outlineWidth, false);
         }},
        {"popup", [](const Theme& t) { return Card(kWhite, kRim, t.radius.large, t.outlineWidth, true); }},
        {"input", [](const Theme& t) { return Card(kWhite, kRim, t.radius.medium, t.outlineWidth, false); }},
        {"input_focused",
         [](const Theme& t) { return Card(kWhite, t.color.primary, t.radius.medium, t.outlineWidth + 2, false); }},
        {"button", [](const Theme& t) { return Button(t, kWhite, kShade, kLip, ButtonLook::Raised, t.radius.medium); }},
        {"button_pressed",
         [](const Theme& t) { return Button(t, kWhite, kShade, kLip, ButtonLook::Pressed, t.radius.medium); }},
        {"button_secondary",
         [](const Theme& t) { return Button(t, kWhite, kShade, kLip, ButtonLook::Raised, t.radius.medium); }},
        {"button_secondary_pressed",
         [](const Theme& t) { return Button(t, kWhite, kShade, kLip, ButtonLook::Pressed, t.radius.medium); }},
        {"chip", [](const Theme& t) { return Pill(kWhite, kRim, 88, t.outlineWidth); }},
        {"circle",
         [](const Theme&) {
             SpriteCanvas c(128, 128);
             // A radius of 63 in a half side of 64 leaves one pixel for the anti-aliased edge.
             c.Fill(C::Circle(64, 64, 63), Paint{1, 1, 1, 1});
             return Round(c);
         }},
        {"ring",
         [](const Theme&) {
             SpriteCanvas c(128, 128);
             // The band covers radii 53 to 63, so its outer edge matches that of the circle
             // sprite.
             c.Fill(C::Outline(C::Circle(64, 64, 58), 5), Paint{1, 1, 1, 1});
             return Round(c);
         }},
        {"rupee", [](const Theme&) { return RupeeMark(); }},
        {"spinner", [](const Theme& t) { return Spinner(t); }},
        {"shadow",
         [](const Theme& t) {
             // The ramp of 28 reaches 14 pixels outwards, which the margins of 28 at the sides, 32
             // above and 24 below can hold. The borders leave a centre of 8 by 8 pixels.
             const float s = 2 * t.radius.large + 80;
             SpriteCanvas c(static_cast<int>(s), static_cast<int>(s));
             c.Fill(C::RoundedRect(28, 32, s - 28, s - 24, t.radius.large), Paint{0, 0, 0, 0.5f}, 28);
             const float b = t.radius.large + 36;
             return Finish(c, b, b, b, b);
         }},
        {"icon_back",
         [](const Theme&) {
             return Icon([](float s) {
                 return C::Union(C::Capsule({s * 0.62f, s * 0.2f}, {s * 0.34f, s * 0.5f}, 6),
                                 C::Capsule({s * 0.34f, s * 0.5f}, {s * 0.62f, s * 0.8f}, 6));
             });
         }},
        {"icon_close",
         [](const Theme&) {
             return Icon([](float s) {
                 return C::Union(C::Capsule({s * 0.25f, s * 0.25f}, {s * 0.75f, s * 0.75f}, 6),
                                 C::Capsule({s * 0.75f, s * 0.25f}, {s * 0.25f, s * 0.75f}, 6));
             });
         }},
        {"icon_check",
         [](const Theme&) {
             return Icon([](float s) {
                 return C::Union(C::Capsule({s * 0.22f, s * 0.52f}, {s * 0.42f, s * 0.72f}, 7),
                                 C::Capsule({s * 0.42f, s * 0.72f}, {s * 0.78f, s * 0.3f}, 7));
             });
         }},
        {"icon_menu",
         [](const Theme&) {
             return Icon([](float s) {
                 return C::Union(C::Capsule({s * 0.2f, s * 0.28f}, {s * 0.8f, s * 0.28f}, 5),
                                 C::Union(C::Capsule({s * 0.2f, s * 0.5f}, {s * 0.8f, s * 0.5f}, 5),
                                          C::Capsule({s * 0.2f, s * 0.72f}, {s * 0.8f, s * 0.72f}, 5)));
             });
         }},
        {"icon_info",
         [](const Theme&) {
             return Icon([](float s) {
                 return C::Union(
                     C::Outline(C::Circle(s / 2, s / 2, s * 0.4f), 4.5f),
                     C::Union(C::Circle(s / 2, s * 0.3f, 6), C::Capsule({s / 2, s * 0.45f}, {s / 2, s * 0.72f}, 5)));
             });
         }},
        {"icon_sound",
         [](const Theme&) {
             return Icon([](float s) {
                 return C::Union(C::Polygon({{s * 0.16f, s * 0.38f},
                                             {s * 0.32f, s * 0.38f},
                                             {s * 0.52f, s * 0.2f},
                                             {s * 0.52f, s * 0.8f},
                                             {s * 0.32f, s * 0.62f},
                                             {s * 0.16f, s * 0.62f}}),
                                 C::Arc(s * 0.5f, s * 0.5f, s * 0.28f, 4, -pi / 4, pi / 4));
             });
         }},
        {"icon_sound_off",
         [](const Theme&) {
             return Icon([](float s) {
                 return C::Union(C::Polygon({{s * 0.16f, s * 0.38f},
                                             {s * 0.32f, s * 0.38f},
                                             {s * 0.52f, s * 0.2f},
                                             {s * 0.52f, s * 0.8f},
                                             {s * 0.32f, s * 0.62f},
                                             {s * 0.16f, s * 0.62f}}),
                                 C::Union(C::Capsule({s * 0.64f, s * 0.38f}, {s * 0.84f, s * 0.62f}, 4),
                                          C::Capsule({s * 0.84f, s * 0.38f}, {s * 0.64f, s * 0.62f}, 4)));
             });
         }},

        // Pictures, in their own colours.
        {"background", [](const Theme& t) { return Picture(Gradient(t.color.background, t.color.backgroundLow)); }},
        {"scrim", [](const Theme& t) { return Picture(Plain(Paint::From(t.color.scrim))); }},
        {"input_disabled",
         [](const Theme& t) {
             return Picture(Card(t.color.onDisabled, t.color.disabled, t.radius.medium, t.outlineWidth, false));
         }},
        {"button_disabled", [](const Theme& t) { return Disabled(t, t.radius.medium); }},
        {"button_secondary_disabled", [](const Theme& t) { return Disabled(t, t.radius.medium); }},
        {"button_success", SuccessButton(ButtonLook::Raised)},
        {"button_success_pressed", SuccessButton(ButtonLook::Pressed)},
        {"button_success_disabled", [](const Theme& t) { return Disabled(t, t.radius.medium); }},
        {"button_danger", DangerButton(ButtonLook::Raised)},
        {"button_danger_pressed", DangerButton(ButtonLook::Pressed)},
        {"button_danger_disabled", [](const Theme& t) { return Disabled(t, t.radius.medium); }},
        // A quiz option once answered: the mark stays in full colour on the closed question.
        {"option_right", SuccessButton(ButtonLook::Raised)},
        {"option_right_disabled", SuccessButton(ButtonLook::Raised)},
        {"option_wrong", DangerButton(ButtonLook::Raised)},
        {"option_wrong_disabled", DangerButton(ButtonLook::Raised)},
        {"chip_selected",
         [](const Theme& t) { return Picture(Pill(t.color.surfaceRaised, t.color.primary, 88, t.outlineWidth + 2)); }},
        {"chip_disabled",
         [](const Theme& t) { return Picture(Pill(t.color.disabledDark, t.color.disabled, 88, t.outlineWidth)); }},
        {"coin", [](const Theme& t) { return Picture(Coin(t)); }},
        {"credit", [](const Theme& t) { return Badge(t.color.success, [](float s) { return Arrow(s, true); }); }},
        {"debit", [](const Theme& t) { return Badge(t.color.danger, [](float s) { return Arrow(s, false); }); }},
        {"mark_match",
         [](const Theme& t) {
             return Badge(t.color.success, [](float s) {
                 return C::Union(C::Capsule({s * 0.28f, s * 0.52f}, {s * 0.44f, s * 0.68f}, 6),
                                 C::Capsule({s * 0.44f, s * 0.68f}, {s * 0.74f, s * 0.34f}, 6));
             });
         }},
        {"mark_miss",
         [](const Theme& t) {
             return Badge(t.color.danger, [](float s) {
                 return C::Union(C::Capsule({s * 0.32f, s * 0.32f}, {s * 0.68f, s * 0.68f}, 6),
                                 C::Capsule({s * 0.68f, s * 0.32f}, {s * 0.32f, s * 0.68f}, 6));
             });
         }},
        {"rupee_badge", [](const Theme& t) { return Picture(RupeeBadge(t)); }},
        {"ball_black", [](const Theme& t) { return Picture(Ball(t.color.ballBlack, t.color.ballBlackLight)); }},
        {"ball_red", [](const Theme& t) { return Picture(Ball(t.color.ballRed, t.color.ballRedLight)); }},
        {"dice", [](const Theme& t) { return Picture(Dice(t, t.color.dice, t.color.diceShade)); }},
        {"dice_red", [](const Theme& t) { return Picture(Dice(t, t.color.ballRed, t.color.dangerDark)); }},
        {"toggle_on", [](const Theme& t) { return Picture(Toggle(t, true)); }},
        {"toggle_off", [](const Theme& t) { return Picture(Toggle(t, false)); }},
        {"switch_on", [](const Theme& t) { return Picture(Toggle(t, true)); }},
        {"switch_off", [](const Theme& t) { return Picture(Toggle(t, false)); }},
        {"checkbox_on", [](const Theme& t) { return Picture(Checkbox(t, true)); }},
        {"checkbox_off", [](const Theme& t) { return Picture(Checkbox(t, false)); }},
        {"aaspaas", [](const Theme& t) { return DuelCard(t, true); }},
        {"bypaas", [](const Theme& t) { return DuelCard(t, false); }},
        {"offer_splash", [](const Theme& t) { return OfferSplash(t); }},
    };
    return table;
}

// Records whether the area between the borders is one opaque colour, and which. The test runs on
// the finished bytes and demands exact equality, so a gradient that changes by a single step
// within the centre fails it, and so does a translucent fill.
void MarkFlatCenter(Sprite& s) {
    if (!s.Sliced()) return;
    const int x0 = static_cast<int>(s.border[0]), y0 = static_cast<int>(s.border[1]);
    const int x1 = s.width - static_cast<int>(s.border[2]), y1 = s.height - static_cast<int>(s.border[3]);
    // Borders that meet or overlap leave no centre. Returning here also keeps the first pixel's
    // index within the image.
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint8_t* first =
        &s.rgba[(static_cast<std::size_t>(y0) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x0)) * 4];
    if (first[3] != 255) return;
    for (int y = y0; y < y1; ++y) {
        // A card of radius 16 without shadow is 52 wide with borders of 20, so this covers 20 to
        // 31 both ways, 144 pixels. One that differs ends the search with the flag not set.
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &s.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
                                             static_cast<std::size_t>(x)) *
                                            4];
            if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2] || p[3] != 255) return;
        }
    }
    s.flatCenter = true;
    s.centerColor = Rgba{first[0], first[1], first[2], 255};
}

}  // namespace

// Nothing is drawn here; the cost of each sprite falls on the first Find for it.
SpriteLibrary::SpriteLibrary(const Theme& theme) : theme_(theme) {}

// Returns null for a name that isn't in the table. The library keeps ownership of the result. Each
// sprite sits in its own allocation, so growth of the cache does not move it and earlier pointers
// stay valid.
const Sprite* SpriteLibrary::Find(std::string_view name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second.get();
    for (const auto& [key, build] : Builders()) {
        if (key != name) continue;
        // Reached only when the name is not cached yet. The name and the centre are filled in
        // before the sprite is stored, because callers get it as const. A cached sprite is not
        // built again, so it keeps the colours it was first drawn with.
        auto sprite = std::make_unique<Sprite>(build(theme_));
        sprite->name = key;
        MarkFlatCenter(*sprite);
        return cache_.emplace(key, std::move(sprite)).first->second.get();
    }
    return nullptr;
}

// Copied from the table once, in table order, so each name listed here is one that Find can build.
// Asking for the names draws no sprites.
const std::vector<std::string>& SpriteLibrary::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : Builders()) out.push_back(entry.first);
        return out;
    }();
    return names;
}

}  // namespace frontend
