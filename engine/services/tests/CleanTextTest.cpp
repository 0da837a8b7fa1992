/*
 * Checks CleanText with tables of input and expected output, printing a row's name when it fails.
 * The first table covers repairing malformed UTF-8, the second turning a text into one harmless
 * line. The second also holds NeedsCleaning to OneLine: it must be true exactly when the output
 * differs from the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/services/CleanText.h"

namespace engine {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(CleanText, MalformedUtf8BecomesReplacementCharactersAndValidTextStays) {
    const struct {
        const char* what;
        // std::string rather than a plain literal, so the nul row can state its length of 3 and
        // keep what follows the nul.
        std::string in, out;
    } cases[] = {
        {"ascii", "Status OK", "Status OK"},
        {"hindi", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",
         "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87"},
        {"four bytes", "\xF0\x9F\x8E\xB2", "\xF0\x9F\x8E\xB2"},
        {"stray continuation", "a\x80z", "a" + kFffd + "z"},
        {"overlong slash", "\xC0\xAF", kFffd + kFffd},
        {"overlong three", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"no such lead", "\xF5\xFF", kFffd + kFffd},
        {"cut short", "ok\xE0\xA4", "ok" + kFffd + kFffd},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // The number of replacements matters: one per malformed byte, so ED A0 80 gives three.
    for (const auto& c : cases) EXPECT_EQ(CleanText::ValidUtf8(c.in), c.out) << c.what;
}

TEST(CleanText, OneLineEscapesWhatCouldEndTheLineOrSteerATerminal) {
    // Some literals are split because a hex escape swallows every hex digit after it: "\x9B2J"
    // would read as \x9B2. The bytes C2 9B are one code point, U+009B, and are escaped once as
    // \x9b.
    const struct {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"plain", "Get Winner List Response={\"Status\":\"OK\"}", "Get Winner List Response={\"Status\":\"OK\"}"},
        {"newline forging a line", "body\n[error] forged", "body\\n[error] forged"},
        {"carriage return and tab", "a\r\tb", "a\\r\\tb"},
        {"escape sequence", "\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"bell and DEL", "\x07\x7f", "\\x07\\x7f"},
        {"C1 control (CSI)",
         "a\xC2\x9B"
         "2J",
         "a\\x9b2J"},
        {"no-break space kept",
         "1\xC2\xA0"
         "000",
         "1\xC2\xA0"
         "000"},
        {"invalid bytes", "x\xFFy", "x" + kFffd + "y"},
        {"backslash kept", "C:\\n", "C:\\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanText::OneLine(c.in), c.out) << c.what;
        EXPECT_EQ(CleanText::NeedsCleaning(c.in), c.in != c.out) << c.what;
    }
}

}  // namespace
}  // namespace engine
