/*
 * Checks Base64, PNG coding and the seeded random source through round trips, known results and
 * bad input. Bad text or bytes must give an empty result, with a reason where one is asked for.
 * The random test runs sources side by side to compare their sequences.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/services/Base64.h"
#include "engine/services/Png.h"
#include "engine/services/Random.h"

using engine::Base64;
using engine::Png;
using engine::Texture;

TEST(Base64, KnownVectorsAndRoundTrip) {
    // The last row states its length of 4 because the zero byte inside would otherwise end the
    // string.
    const std::pair<std::string, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00?", 4), "//4APw=="},
    };
    for (const auto& [bytes, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(bytes), encoded) << encoded;
        auto back = Base64::Decode(encoded);
        ASSERT_TRUE(back) << encoded;
        EXPECT_EQ(std::string(back->begin(), back->end()), bytes);
    }
    // Missing padding is accepted. Refused are a foreign character, a lone character (six bits
    // cannot fill a byte), padding in the middle, too much padding and a space.
    EXPECT_EQ(Base64::Decode("Zm9vYg").value(), (std::vector<std::uint8_t>{'f', 'o', 'o', 'b'}));
    for (const char* bad : {"Zm9v!", "Z", "Zm=9", "Zm9vY===", "Zm 9v"}) EXPECT_FALSE(Base64::Decode(bad)) << bad;
}

TEST(Png, EncodeDecodeRoundTrip) {
    Texture t;
    t.width = 3;
    t.height = 2;
    // Makes six distinct pixels with mixed alpha; number 3, for example, is 120, 252, 3, 128.
    for (int i = 0; i < 6; ++i)
        t.rgba.insert(t.rgba.end(),
                      {std::uint8_t(i * 40), std::uint8_t(255 - i), std::uint8_t(i), std::uint8_t(i % 2 ? 128 : 255)});
    const auto png = Png::Encode(t);
    ASSERT_GT(png.size(), 8u);
    // Skips the first signature byte, which is not a letter.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    auto back = Png::Decode(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, t.rgba);

    // Base64 of a PNG, as a picture upload sends it, decodes to the same picture.
    auto viaText = Base64::Decode(Base64::Encode(png));
    ASSERT_TRUE(viaText);
    EXPECT_EQ(Png::Decode(*viaText)->rgba, t.rgba);
}

TEST(Png, BadBytesAreAnErrorNotACrash) {
    std::string why;
    EXPECT_FALSE(Png::Decode(std::string("<html>not found</html>"), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(Png::Decode(std::string()));
    // A header that claims an enormous picture is refused before decoding.
    const unsigned char huge[] = {0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0x00,
                                  0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 8,    6, 0, 0, 0,  0,   0,   0,   0};
    // Width and height are both 0x10000, or 65536, which at four bytes a pixel would need 16 GiB.
    EXPECT_FALSE(Png::Decode(std::span<const std::uint8_t>(huge, sizeof huge), &why));
    EXPECT_TRUE(Png::Encode(Texture{}).empty());
}

TEST(Random, SeededSourceRepeatsAndCoversTheRange) {
    engine::Random a(42), b(42), c(43);
    std::vector<int> first, second, other;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        first.push_back(a.Range(1, 69));
        second.push_back(b.Range(1, 69));
        other.push_back(c.Range(1, 69));
        EXPECT_GE(first.back(), 1);
        EXPECT_LT(first.back(), 69);
        seen.insert(first.back());
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // The upper bound is exclusive, so 1 to 68 makes 68 values, and 2000 draws are ample to meet
    // them all.
    EXPECT_EQ(seen.size(), 68u);
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
    // The span of this range does not fit an int, so computing it in int would overflow.
    const int wide = a.Range(-2147483647 - 1, 2147483647);
    EXPECT_LT(wide, 2147483647);
}
