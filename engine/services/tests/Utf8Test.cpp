/*
 * Decoding, validity, counting and encoding must agree on one reading of the same bytes, and
 * cutting must respect that reading too. Malformed rows show the rule: each bad byte counts as one
 * character, U+FFFD.
 */
#include <gtest/gtest.h>

#include "engine/services/Utf8.h"

using engine::Utf8;

TEST(Utf8, ReadsWellFormedTextAndOneReplacementPerBadByte) {
    const struct {
        const char* name;
        std::string text;
        std::u32string decoded;
        bool valid;
    } cases[] = {
        {"ascii", "abc", U"abc", true},
        {"hindi", "\xE0\xA4\xA8\xE0\xA4\xAE", U"\u0928\u092E", true},
        {"four bytes", "\xF0\x9F\x8E\xB2", U"\U0001F3B2", true},
        {"cut short", "a\xE0\xA4", U"a\uFFFD\uFFFD", false},
        {"stray trail", "\x80z", U"\uFFFDz", false},
        {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD", false},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8::Decode(c.text), c.decoded);
        EXPECT_EQ(Utf8::IsValid(c.text), c.valid);
        EXPECT_EQ(Utf8::Count(c.text), c.decoded.size());
        // Malformed text cannot round-trip, as U+FFFD encodes to three bytes of its own.
        if (c.valid) {
            EXPECT_EQ(Utf8::Encode(c.decoded), c.text);
        }
    }
    // A lone surrogate and a value above U+10FFFF have no UTF-8 form, so each becomes EF BF BD.
    EXPECT_EQ(Utf8::Encode(std::u32string{0xD800, U' ', 0x110000}), "\xEF\xBF\xBD \xEF\xBF\xBD");
}

TEST(Utf8, CutsOnlyBetweenCharacters) {
    const std::string name =
        "\xE0\xA4\xA8\xE0\xA4\xAE"
        "ab";  // two Hindi letters, then two Latin
    EXPECT_EQ(Utf8::Prefix(name, 1), "\xE0\xA4\xA8");
    EXPECT_EQ(Utf8::Prefix(name, 3),
              "\xE0\xA4\xA8\xE0\xA4\xAE"
              "a");
    EXPECT_EQ(Utf8::Prefix(name, 10), name);
    // The second letter fills bytes 3 to 5, so limits of 4 and 5 fall inside it and the cut backs
    // up to 3.
    for (std::size_t bytes : {3u, 4u, 5u}) EXPECT_EQ(Utf8::ClipBytes(name, bytes), "\xE0\xA4\xA8") << bytes;
    EXPECT_EQ(Utf8::ClipBytes(name, 2), "");
    EXPECT_EQ(Utf8::ClipBytes(name, 7),
              "\xE0\xA4\xA8\xE0\xA4\xAE"
              "a");
    EXPECT_EQ(Utf8::ClipBytes("\x80\x80\x80\x80", 2), "\x80\x80");  // no well-formed start to back up to
}
