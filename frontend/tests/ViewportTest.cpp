/*
 * Checks how a 1080 by 1920 reference screen is scaled and centred in windows of other shapes. A
 * rectangle is mapped to pixels and its centre mapped back, so both directions must agree.
 */
#include <gtest/gtest.h>

#include "frontend/Viewport.h"

namespace frontend {
namespace {

TEST(Viewport, FitsTheReferenceScreenAndLetterBoxes) {
    struct Case {
        int w, h;
        float scale, contentX, contentY;
    } cases[] = {
        {1080, 1920, 1.0f, 0, 0},
        {540, 960, 0.5f, 0, 0},
        {1920, 1080, 0.5625f, 656, 0},  // landscape window: bars left and right
        {1080, 2400, 1.0f, 0, 240},     // tall phone: bars top and bottom
    };
    // For 1920 by 1080 the height decides: 1080 / 1920 = 0.5625. The content is then 607.5 wide,
    // and half of the remaining 1312.5 is 656.25, expected as the whole pixel 656.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Viewport v(c.w, c.h);
        EXPECT_FLOAT_EQ(v.Scale(), c.scale);
        EXPECT_FLOAT_EQ(v.Content().x, c.contentX);
        EXPECT_FLOAT_EQ(v.Content().y, c.contentY);
        // The reference origin is the content's lower left corner.
        const PixelRect r = v.ToPixels(0, 0, 100, 100);
        EXPECT_FLOAT_EQ(r.x, c.contentX);
        // Pixel y grows downwards and reference y upwards, so the rectangle's lower edge is r.y +
        // r.h.
        EXPECT_FLOAT_EQ(r.y + r.h, c.contentY + 1920 * c.scale);
        float x = 0, y = 0;
        v.ToReference(r.x + r.w / 2, r.y + r.h / 2, x, y);
        EXPECT_NEAR(x, 50, 0.01);
        EXPECT_NEAR(y, 50, 0.01);
    }
    float x = 0, y = 0;
    Viewport(1920, 1080).ToReference(10, 10, x, y);
    EXPECT_LT(x, 0) << "a click in the bar is off the reference screen";
    EXPECT_FLOAT_EQ(Viewport(0, 0).Scale(), 1.0f / 1920) << "a minimised window keeps a usable scale";
}

}  // namespace
}  // namespace frontend
