/*
 * Lays out Latin and Devanagari text with real fonts and checks how it is split into runs,
 * wrapped, aligned and cut. The suite opens one FontSet for all its tests, so SDL_ttf is started
 * before the fonts open and stopped after they are deleted. Widths are compared with other
 * measurements from the same fonts, not with stored pixel counts, which keeps the tests
 * independent of exact glyph sizes.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "frontend/FontSet.h"
#include "frontend/TextLayout.h"

namespace frontend {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(TTF_Init(), 0);
        const char* assets = std::getenv("VANDREL_ASSETS");
        std::string error;
        // The suite owns the released pointer until TearDownTestSuite deletes it. Without the
        // environment variable the fonts are looked for under "assets", relative to the working
        // directory.
        fonts_ = FontSet::Open(std::string(assets ? assets : "assets") + "/fonts", error).release();
        ASSERT_NE(fonts_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        // Has to come before TTF_Quit, which shuts down the library the fonts were opened with. If
        // opening failed the pointer is null and the delete does nothing.
        delete fonts_;
        TTF_Quit();
    }
    static FontSet* fonts_;

    // Measures the text as one string, so shaping can join its letters; measuring code points one
    // at a time and adding them up gives the unjoined width.
    static int Width(Script script, const std::string& text) {
        int w = 0, h = 0;
        TTF_SizeUTF8(fonts_->Get(script, false, 40), text.c_str(), &w, &h);
        return w;
    }
};
FontSet* TextLayoutTest::fonts_ = nullptr;

// "kshatriya": three conjuncts that only join when HarfBuzz shapes the run.
const std::string kConjuncts =
    "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7\xe0\xa4\xa4\xe0\xa5\x8d\xe0\xa4\xb0\xe0\xa4\xbf\xe0\xa4\xaf";
// "500 sikke" (coins) and "namaste".
const std::string kCoins = "500 \xe0\xa4\xb8\xe0\xa4\xbf\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\x95\xe0\xa5\x87";
const std::string kNamaste = "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87";

TEST_F(TextLayoutTest, DevanagariIsShapedIntoConjuncts) {
    ASSERT_TRUE(fonts_->Shaped()) << "SDL_ttf was built without HarfBuzz";
    int separate = 0;
    for (char32_t c : TextLayout::Decode(kConjuncts))
        separate += Width(Script::Devanagari, TextLayout::Encode(std::u32string(1, c)));
    // Joined forms must save more than a tenth: if the separate letters add up to 200, the whole
    // word has to be narrower than 180.
    EXPECT_LT(Width(Script::Devanagari, kConjuncts), separate * 9 / 10);
}

TEST_F(TextLayoutTest, RunsFollowTheScriptAndNeutralsJoinTheirNeighbours) {
    TextStyle style;
    const TextBlock mixed = TextLayout::Layout(*fonts_, "Win " + kCoins + " now", style, 0);
    // Fatal on a mismatch because the lines below index all three runs. The digits and the space
    // after "Win" stay with the Latin run until the first Devanagari letter.
    ASSERT_EQ(mixed.runs.size(), 3u);
    EXPECT_EQ(mixed.runs[0].script, Script::Latin);
    EXPECT_EQ(mixed.runs[0].text, "Win 500 ");
    EXPECT_EQ(mixed.runs[1].script, Script::Devanagari);
    EXPECT_EQ(mixed.runs[2].script, Script::Latin);
    EXPECT_LT(mixed.runs[0].x, mixed.runs[1].x);
    EXPECT_LT(mixed.runs[1].x, mixed.runs[2].x);

    // Digits before any letter take the script that follows, so the Hindi run stays whole.
    const TextBlock hindi = TextLayout::Layout(*fonts_, kCoins, style, 0);
    ASSERT_EQ(hindi.runs.size(), 1u);
    EXPECT_EQ(hindi.runs[0].script, Script::Devanagari);
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidthAndAligns) {
    TextStyle style;
    style.align = HorizontalAlign::Center;
    const std::string text = "Enter your ten digit mobile number to get a one time password";
    const TextBlock one = TextLayout::Layout(*fonts_, text, style, 0);
    EXPECT_EQ(one.lines, 1);
    // Two lines of a third each could not hold the text even with the space at the break dropped,
    // so at least three are needed.
    const float width = one.width / 3;
    const TextBlock wrapped = TextLayout::Layout(*fonts_, text, style, width);
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_LE(wrapped.width, width);
    for (const TextRun& r : wrapped.runs) {
        EXPECT_NE(r.text.front(), ' ') << "a wrapped line starts with its word";
        EXPECT_NE(r.text.back(), ' ') << "trailing spaces do not count";
        // The extra pixel allows for rounding in the run positions and whole-pixel widths.
        EXPECT_LE(r.x + static_cast<float>(r.width), width + 1);
    }
    EXPECT_GT(wrapped.runs[1].x, 0) << "a shorter centred line is indented";
    // The text is all Latin, so each line is a single run and runs 0 and 1 are neighbouring lines.
    const float lineStep = wrapped.runs[1].y - wrapped.runs[0].y;
    style.lineSpacing = 1.5f;
    const TextBlock spaced = TextLayout::Layout(*fonts_, text, style, width);
    EXPECT_NEAR(spaced.runs[1].y - spaced.runs[0].y, lineStep * 1.5f, 1.0f);
    EXPECT_GT(spaced.height, wrapped.height);
}

TEST_F(TextLayoutTest, ExplicitBreaksAndOverlongWordsKeepClustersWhole) {
    TextStyle style;
    const TextBlock breaks = TextLayout::Layout(*fonts_, "one\ntwo<br>three", style, 0);
    EXPECT_EQ(breaks.lines, 3);

    // If the word is 100 wide the limit is 40, and the doubled word of about 200 has no space to
    // break at. It must therefore be cut inside the words, into three lines or more.
    const float narrow = static_cast<float>(Width(Script::Devanagari, kConjuncts)) / 2.5f;
    const TextBlock cut = TextLayout::Layout(*fonts_, kConjuncts + kConjuncts, style, narrow);
    EXPECT_GE(cut.lines, 3);
    std::string joined;
    for (const TextRun& r : cut.runs) {
        const std::u32string cps = TextLayout::Decode(r.text);
        // U+094D is the virama, which ties a consonant to the next one; cutting after it would
        // split the conjunct.
        EXPECT_NE(cps.back(), U'\u094D') << "a line never ends inside a conjunct";
        EXPECT_FALSE(cps.front() >= 0x093E && cps.front() <= 0x094D) << "nor starts with a vowel sign";
        joined += r.text;
    }
    // Plain joining restores the input because it has no spaces, which would be trimmed at the
    // line ends.
    EXPECT_EQ(joined, kConjuncts + kConjuncts) << "nothing is lost when cutting";
}

TEST_F(TextLayoutTest, OddInputLaysOutWithoutFailing) {
    TextStyle style;
    EXPECT_EQ(TextLayout::Layout(*fonts_, "", style, 100).runs.size(), 0u);
    // The bytes FF and FE never occur in valid UTF-8. The test asks that the Latin and Devanagari
    // parts around them still give separate runs.
    const TextBlock bad = TextLayout::Layout(*fonts_, std::string("ok \xff\xfe <b>") + kNamaste, style, 50);
    EXPECT_GE(bad.runs.size(), 2u);
    style.pixelSize = 100000;
    EXPECT_FALSE(TextLayout::Layout(*fonts_, "huge", style, 1).runs.empty());
    // A three-byte sequence cut short after two bytes gives one replacement character for each
    // byte, not one for the pair.
    EXPECT_EQ(TextLayout::Decode("\xe0\xa4"), U"\uFFFD\uFFFD");
    EXPECT_EQ(TextLayout::Encode(TextLayout::Decode(kNamaste)), kNamaste);
}

}  // namespace
}  // namespace frontend
