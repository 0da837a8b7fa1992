#include <gtest/gtest.h>

#include "engine/services/PicturePlugins.h"

namespace engine {
namespace {

TEST(Pictures, ASelectionIsMadeToFitThePictureAndTheAspectRange) {
    const struct {
        PixelRect wanted;
        float minAspect, maxAspect;
        PixelRect used;
    } cases[] = {
        {{0, 0, 100, 100}, 1, 1, {0, 0, 100, 100}},
        {{0, 0, 400, 100}, 0.5f, 1, {100, 0, 100, 100}},  // cut to 300 wide, then narrowed about its centre
        {{0, 0, 100, 400}, 0.5f, 1, {0, 50, 100, 200}},   // cut to 300 high, then to the narrowest, 1:2
        {{-50, -50, 200, 200}, 1, 1, {0, 0, 150, 150}},   // cut to the picture first
        {{250, 250, 100, 100}, 1, 1, {250, 250, 50, 50}},
        {{400, 10, 50, 50}, 1, 1, {}},                  // wholly outside: nothing
        {{0, 0, 300, 200}, 2, 0.5f, {0, 0, 300, 200}},  // a reversed range still holds 1.5
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pictures::ClampSelection(c.wanted, 300, 300, c.minAspect, c.maxAspect), c.used)
            << c.wanted.x << "," << c.wanted.y << " " << c.wanted.width << "x" << c.wanted.height;
    }
}

TEST(Pictures, BoundingKeepsTheShapeAndNeverEnlarges) {
    Texture wide;
    wide.width = 2048;
    wide.height = 1000;
    wide.rgba.assign(static_cast<std::size_t>(2048 * 1000 * 4), 128);
    const Texture bounded = Pictures::Bounded(wide, 1024);
    EXPECT_EQ(bounded.width, 1024);
    EXPECT_EQ(bounded.height, 500);
    EXPECT_EQ(bounded.rgba[0], 128) << "an even picture stays even";

    Texture small;
    small.width = 10;
    small.height = 20;
    small.rgba.assign(10 * 20 * 4, 7);
    EXPECT_EQ(Pictures::Bounded(small, 1024).width, 10);
}

}  // namespace
}  // namespace engine
