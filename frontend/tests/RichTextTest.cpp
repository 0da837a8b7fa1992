/*
 * Feeds short literal strings to the rich text parser and checks the styled spans, the plain text
 * left once markup is gone, and the colour values, with no window or server needed.
 */
#include <gtest/gtest.h>

#include "frontend/RichText.h"

namespace frontend {
namespace {

TEST(RichText, TagsBecomeLooks) {
    const auto spans = RichText::Parse("Win <b>500 <color=#F6B93B>coins</color></b> today<br><size=150%>now</size>");
    // A wrong count has to stop the test here, because the checks below index the spans.
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[0].text, "Win ");
    EXPECT_FALSE(spans[0].bold);
    EXPECT_EQ(spans[1].text, "500 ");
    EXPECT_TRUE(spans[1].bold);
    EXPECT_EQ(spans[2].text, "coins");
    EXPECT_TRUE(spans[2].bold);
    ASSERT_TRUE(spans[2].color);
    EXPECT_EQ(spans[2].color->r, 0xF6);
    EXPECT_EQ(spans[2].color->b, 0x3B);
    // The br tag starts no span of its own: it adds a newline to the text before it.
    EXPECT_EQ(spans[3].text, " today\n");
    EXPECT_FALSE(spans[3].color);
    EXPECT_EQ(spans[4].text, "now");
    EXPECT_FLOAT_EQ(spans[4].sizeScale, 1.5f);
}

TEST(RichText, OverlappingTagsCloseTheirOwnKind) {
    // The b tag closes while the later i is still open, so the runs are a bold, b both, c italic,
    // d plain.
    const auto spans = RichText::Parse("<b>a<i>b</b>c</i>d");
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_TRUE(spans[1].bold && spans[1].italic);
    EXPECT_FALSE(spans[2].bold);
    EXPECT_TRUE(spans[2].italic);
    EXPECT_FALSE(spans[3].italic);
}

// An opening tag with a bad value stays visible, yet a known closing tag vanishes even when
// nothing is open.
TEST(RichText, WhatIsNotMarkupShowsAsWritten) {
    struct Case {
        const char* in;
        const char* shown;
    } cases[] = {
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"<color=nope>x</color>", "<color=nope>x"},
        {"<size=-4>x", "<size=-4>x"},
        {"<script>alert()</script>", "<script>alert()</script>"},
        {"open <b", "open <b"},
        {"</b>stray", "stray"},
        {"<COLOR=#ff0000>r</COLOR>", "r"},
        {"\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87 <b>\xe0\xa4\x9c\xe0\xa5\x80</b>",
         "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87 \xe0\xa4\x9c\xe0\xa5\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::Plain(c.in), c.shown) << c.in;
}

TEST(RichText, Colours) {
    // With eight digits the last pair is the alpha, here 0x80; five digits are refused.
    EXPECT_EQ(RichText::ParseColor("#00000080")->a, 0x80);
    EXPECT_EQ(RichText::ParseColor("\"red\"")->r, 255);
    EXPECT_FALSE(RichText::ParseColor("#12345"));
    EXPECT_FALSE(RichText::ParseColor("#GGGGGG"));
}

}  // namespace
}  // namespace frontend
