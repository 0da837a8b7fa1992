/*
 * Checks the drawn sprites and the canvas beneath them by reading pixels back, with no stored
 * reference images. The library tests look sprites up by name, then test sizes, borders, hue and a
 * few chosen pixels against loose limits, so artwork can change a little without breaking them.
 * The canvas tests are strict: they compare coverage and blending with values worked out by hand
 * or recomputed here pixel by pixel. Each test builds its own library or canvas, so none depends
 * on another's order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontend/SpriteCanvas.h"
#include "frontend/SpriteLibrary.h"

namespace frontend {
namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel At(const Sprite& s, int x, int y) {
    // Rows run one after another with four values a pixel: at width 100, pixel (3, 2) starts at (2
    // * 100 + 3) * 4 = 812. Nothing checks the range, so x and y must lie inside the sprite.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)) * 4;
    return {s.rgba[i], s.rgba[i + 1], s.rgba[i + 2], s.rgba[i + 3]};
}

TEST(SpriteLibrary, EverySpriteIsDrawnAndItsSlicesFit) {
    SpriteLibrary library;
    for (const std::string& name : SpriteLibrary::Names()) {
        SCOPED_TRACE(name);
        const Sprite* s = library.Find(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name, name);
        // Fatal on a mismatch, because the loops below index the buffer in steps of four.
        ASSERT_EQ(s->rgba.size(), static_cast<std::size_t>(s->width * s->height * 4));
        int opaque = 0;
        // Starting at 3 and stepping by 4 visits the alpha values alone; each one at least half
        // opaque adds 1.
        for (std::size_t i = 3; i < s->rgba.size(); i += 4) opaque += s->rgba[i] >= 128;
        EXPECT_GT(opaque, 0) << "nothing visible was drawn";
        // Slices that meet or cross would leave no stretchable middle.
        EXPECT_LT(s->border[0] + s->border[2], static_cast<float>(s->width));
        EXPECT_LT(s->border[1] + s->border[3], static_cast<float>(s->height));
        EXPECT_EQ(library.Find(name), s) << "drawn once, then cached";
        // A shape takes its hue from the image's colour, so it must bring none of its own.
        if (s->tintable && name != "input_focused") {
            for (std::size_t i = 0; i < s->rgba.size(); i += 4) {
                if (s->rgba[i + 3] < 16) continue;
                // A spread of 1 leaves room for rounding: 200, 201, 200 passes as grey and 200,
                // 202, 200 fails.
                ASSERT_LE(std::max({s->rgba[i], s->rgba[i + 1], s->rgba[i + 2]}) -
                              std::min({s->rgba[i], s->rgba[i + 1], s->rgba[i + 2]}),
                          1);
            }
        }
    }
    EXPECT_EQ(library.Find("no_such_sprite"), nullptr);
}

TEST(SpriteLibrary, ButtonsHavePressedAndDisabledLooksThatDiffer) {
    SpriteLibrary library;
    for (std::string base : {"button", "button_secondary", "button_success", "button_danger"}) {
        SCOPED_TRACE(base);
        const Sprite* up = library.Find(base);
        const Sprite* down = library.Find(base + "_pressed");
        const Sprite* off = library.Find(base + "_disabled");
        ASSERT_TRUE(up && down && off);
        // Buffers of different sizes would compare unequal whatever they showed, so equal size
        // comes first.
        ASSERT_EQ(up->rgba.size(), down->rgba.size());
        EXPECT_NE(up->rgba, down->rgba);
        EXPECT_NE(up->rgba, off->rgba);
        // Disabled is grey: the face's centre has no strong hue.
        const Pixel p = At(*off, off->width / 2, off->height / 2);
        EXPECT_LT(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}), 60);
    }
}

TEST(SpriteLibrary, BallsAndMarksHaveTheirColours) {
    SpriteLibrary library;
    const Sprite& black = *library.Find("ball_black");
    const Sprite& red = *library.Find("ball_red");
    // Below the highlight, on the body of the ball.
    const Pixel b = At(black, black.width / 2, black.height * 3 / 4);
    const Pixel r = At(red, red.width / 2, red.height * 3 / 4);
    EXPECT_EQ(b.a, 255);
    EXPECT_LT(b.r + b.g + b.b, 200);
    EXPECT_GT(r.r, 2 * r.g);
    EXPECT_TRUE(black.keepAspect);
    EXPECT_EQ(At(black, 0, 0).a, 0) << "corners stay clear around a round sprite";

    // A fixed pixel, not a fraction of the size as above: if the coin's dimensions change, this
    // point may leave the rim.
    const Pixel coinRim = At(*library.Find("coin"), 80, 20);
    EXPECT_GT(coinRim.r, coinRim.b + 80) << "coins are gold";
    EXPECT_TRUE(library.Find("spinner")->spins);
    EXPECT_FALSE(library.Find("coin")->spins);
}

TEST(SpriteCanvas, EdgesAreAntiAliasedAndShapesComposite) {
    SpriteCanvas c(20, 20);
    // The right edge at 10.5 runs through the centre of pixel 10, where the distance is 0 and the
    // coverage one half.
    c.Fill(SpriteCanvas::RoundedRect(0, 0, 10.5f, 20, 0), Paint{1, 0, 0, 1});
    EXPECT_FLOAT_EQ(c.At(5, 5).a, 1.0f);
    EXPECT_NEAR(c.At(10, 5).a, 0.5f, 0.01f) << "a pixel half covered is half opaque";
    EXPECT_FLOAT_EQ(c.At(15, 5).a, 0.0f);
    // Radius 30 covers the whole canvas, so half-opaque blue lands both on solid red, giving half
    // of each at full alpha, and on clear pixels, which end at alpha 0.5.
    c.Fill(SpriteCanvas::Circle(10, 10, 30), Paint{0, 0, 1, 0.5f});
    const Paint over = c.At(5, 5);
    EXPECT_NEAR(over.r, 0.5f, 0.01f);
    EXPECT_NEAR(over.b, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(over.a, 1.0f);
    EXPECT_NEAR(c.At(15, 5).a, 0.5f, 0.01f);
}

// Fill leaves out pixels that a distance shows to be far outside and covers those deep inside
// without asking: every pixel must still be what asking each one gives.
TEST(SpriteCanvas, FillingSkipsNoPixelThatAskingEachOneWouldPaint) {
    using D = SpriteCanvas::Distance;
    const struct {
        const char* name;
        D shape;
        float softness;
    } cases[] = {
        {"small rounded rect far from the left", SpriteCanvas::RoundedRect(70, 30, 90, 50, 6), 1},
        {"circle cut by the edges", SpriteCanvas::Circle(5, 60, 40), 1},
        {"soft shadow", SpriteCanvas::RoundedRect(20, 20, 80, 60, 12), 9},
        {"thin capsule", SpriteCanvas::Capsule({3, 3}, {95, 75}, 0.7f), 1},
        {"arc", SpriteCanvas::Arc(50, 40, 30, 4, 0.3f, 4.0f), 1.5f},
        {"ring", SpriteCanvas::Outline(SpriteCanvas::Circle(50, 40, 25), 2), 1},
        {"holed",
         SpriteCanvas::Subtract(SpriteCanvas::RoundedRect(0, 0, 100, 80, 20), SpriteCanvas::Circle(50, 40, 30)), 1},
        {"polygon", SpriteCanvas::Polygon({{10, 70}, {50, 5}, {90, 70}}), 1},
    };
    const SpriteCanvas::Shader shader =
        SpriteCanvas::VerticalGradient(Paint{1, 0.5f, 0, 0.9f}, Paint{0, 0.2f, 1, 0.6f}, 0, 80);
    for (const auto& c : cases) {
        SpriteCanvas canvas(100, 80);
        canvas.Fill(SpriteCanvas::Circle(30, 30, 25), Paint{0.2f, 0.8f, 0.3f, 0.5f});
        // Copied before the fill under test, since the expected blend needs the pixels as they
        // were.
        SpriteCanvas before = canvas;
        canvas.Fill(c.shape, shader, c.softness);
        // Each pixel as its definition gives it: coverage from the distance, then "over".
        int differing = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                // Coverage falls from 1 to 0 across a band as wide as the softness, centred on the
                // edge. At softness 9, a distance of 2.25 gives 0.25, which the smoothing below
                // lowers to about 0.156.
                float t = std::clamp(0.5f - c.shape(px, py) / std::max(c.softness, 0.5f), 0.0f, 1.0f);
                if (c.softness > 1) t = t * t * (3 - 2 * t);
                Paint want = before.At(x, y);
                const Paint src = shader(px, py);
                const float sa = src.a * t;
                // A pixel without paint keeps its old value exactly, and outA cannot be zero in
                // the division.
                if (t > 0 && sa > 0) {
                    const float outA = sa + want.a * (1 - sa);
                    want = Paint{(src.r * sa + want.r * want.a * (1 - sa)) / outA,
                                 (src.g * sa + want.g * want.a * (1 - sa)) / outA,
                                 (src.b * sa + want.b * want.a * (1 - sa)) / outA, outA};
                }
                const Paint got = canvas.At(x, y);
                // Compared exactly, without tolerance, so even a reordered sum in the formula
                // above could round differently and count as a difference.
                if (got.r != want.r || got.g != want.g || got.b != want.b || got.a != want.a) ++differing;
            }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

}  // namespace
}  // namespace frontend
