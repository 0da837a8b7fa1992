/*
 * Tests the Unicode to Krutidev conversion in two ways: against fixed examples with known output,
 * and against a separate reference implementation that must agree on every table entry and on
 * generated texts. The generated texts come from a seeded generator that favours the letters,
 * signs and quotes that take part in reordering and pairing. Mismatches are reported as code
 * points, since the strings themselves are hard to compare by eye.
 */
#include "i18n/QuickUnicodeToKrutidev.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/Utf8.h"
#include "i18n/tests/KrutidevReference.h"

namespace i18n {
namespace {

using Q = QuickUnicodeToKrutidev;

// Prints code points because combining marks are hard to tell apart in a failure message. The
// buffer has room for the longest case: eight hex digits, a space and the terminator.
std::string Hex(std::u32string_view text) {
    std::string out;
    char buffer[16];
    for (char32_t c : text) {
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(c));
        out += buffer;
    }
    return out;
}

struct Example {
    const char* name;
    std::string unicode;
    std::string krutidev;
};

TEST(QuickUnicodeToKrutidev, ConvertsTheDocumentedExamples) {
    const std::vector<Example> examples = {
        {"bharat", "भारत", "Hkkjr"},
        {"hindi", "हिंदी", "fganh"},
        {"karma", "कर्म", "deZ"},
        {"sthiti", "स्थिति", "fLFkfr"},
        {"digits", "१२३", "\u0192\u201E\u2026"},
        {"quoted ram", "'राम'", "^jke*"},
        {"three quotes", "a'b'c'd", "a^b*c^d"},
        {"double quotes, unpaired last", "\"a\" \"", "\u00DFa\u00DE \u00DF"},
        {"leading short i", "ि", "f"},
        {"leading short i before a letter", "िक", "fd"},
        // A leading reph stops the reph step: every later one is left to the table too.
        {"leading reph", "र्म", "j~e"},
        {"leading reph keeps later rephs", "र्म कर्म", "j~e dj~e"},
        {"latin untouched but x", "Hello xyz", "Hello \u00DByz"},
        {"empty", "", ""},
        {"danda and question", "क्या?।", "D;k\\A"},
        {"comma and full stop", "a-b,c.", "a&b]c-"},
        {"reph over a vowel-signed consonant", "वर्मा", "oekZ"},
        {"reph at the end of the text", "कर्", "dZ"},
    };
    for (const auto& example : examples) {
        EXPECT_EQ(Q::UnicodeToKrutiDev(example.unicode), example.krutidev) << example.name;
    }
}

TEST(QuickUnicodeToKrutidev, LeavesItsInputAloneAndSurvivesBrokenUtf8) {
    const std::string input = "भारत";
    const std::string copy = input;
    Q::UnicodeToKrutiDev(input);
    EXPECT_EQ(input, copy);
    // 0xFF can never occur in UTF-8 and 0xC3 is a lead byte whose continuation is cut off by the
    // end of the text; each becomes one U+FFFD.
    EXPECT_EQ(Q::UnicodeToKrutiDev(std::string("a\xFF\xC3")), "a\uFFFD\uFFFD");
}

TEST(QuickUnicodeToKrutidev, ReplaceFirstOccurrence) {
    EXPECT_EQ(Q::ReplaceFirstOccurrence(std::string("a'b'c"), "'", "^"), "a^b'c");
    EXPECT_EQ(Q::ReplaceFirstOccurrence(std::string("abc"), "'", "^"), "abc");
    EXPECT_EQ(Q::ReplaceFirstOccurrence(std::string(""), "'", "^"), "");
}

// A deterministic generator: the corpus must be the same on every machine.
class Corpus {
public:
    // The seed must not be zero: shifts and exclusive-ors of zero stay zero, so every draw would
    // be 0 and every text empty.
    explicit Corpus(std::uint64_t seed) : state(seed) {}

    // Yields 0 to maxTokens tokens, both ends included, so empty texts occur too. A token may
    // append several characters, which makes maxTokens no limit on the length.
    std::u32string NextText(std::size_t maxTokens) {
        std::u32string text;
        const std::size_t tokens = Below(maxTokens + 1);
        for (std::size_t k = 0; k < tokens; ++k) {
            AppendToken(text);
        }
        return text;
    }

private:
    // A 64-bit xorshift step using only integer arithmetic, so a seed gives the same sequence on
    // every platform. The state carries over, which makes each text depend on all draws before it.
    std::uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // n must be greater than zero, as it is the divisor; the result lies in 0 to n - 1.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

    // Out of ten draws, two give any code point from U+0900 to U+097F, two a whole table entry and
    // two a hot character; reph, quote, space and Latin get one each. Adding a draw to any case
    // changes every later text of the same seed.
    void AppendToken(std::u32string& text) {
        static const std::u32string hot = U"\u093F\u094D\u0930\u093E\u0940\u0902\u0915\u0938\u0924:";
        static const std::u32string quotes = U"'\"\u2018\u2019\u201C\u201D";
        static const std::u32string latin = U"abcfxyzZfHk ";
        switch (Below(10)) {
            case 0:
            case 1:
                text.push_back(static_cast<char32_t>(0x0900 + Below(0x80)));
                break;
            case 2:
            case 3:
                text.append(Q::array_one[Below(Q::kEntryCount)]);
                break;
            case 4:
            case 5:
                text.push_back(hot[Below(hot.size())]);
                break;
            case 6:
                // Ra followed by virama is appended as a pair, because single random characters
                // would rarely line up into a reph.
                text.append(U"\u0930\u094D");
                break;
            case 7:
                text.push_back(quotes[Below(quotes.size())]);
                break;
            case 8:
                text.push_back(U' ');
                break;
            default:
                text.push_back(latin[Below(latin.size())]);
                break;
        }
    }

    std::uint64_t state;
};

TEST(QuickUnicodeToKrutidev, AgreesWithTheReferenceOnEveryTableEntryAlone) {
    for (std::size_t k = 0; k < Q::kEntryCount; ++k) {
        const std::u32string input(Q::array_one[k]);
        EXPECT_EQ(Hex(Q::UnicodeToKrutiDev(input)), Hex(testing::ReferenceUnicodeToKrutiDev(input)))
            << "entry " << k + 1;
    }
}

TEST(QuickUnicodeToKrutidev, AgreesWithTheReferenceOnAGeneratedCorpus) {
    Corpus corpus(0x5EEDC0DEull);
    int failures = 0;
    // Stops after ten differences, so that a broken conversion does not flood the log with up to
    // 100000 reports.
    for (int n = 0; n < 100000 && failures < 10; ++n) {
        const std::u32string input = corpus.NextText(16);
        const std::u32string fast = Q::UnicodeToKrutiDev(input);
        const std::u32string reference = testing::ReferenceUnicodeToKrutiDev(input);
        // The texts are compared directly and turned into hex only on a mismatch, which keeps the
        // long loop cheap.
        if (fast != reference) {
            ++failures;
            ADD_FAILURE() << "input " << Hex(input) << "\n fast " << Hex(fast) << "\n  ref " << Hex(reference);
        }
    }
}

// Longer texts let the global rewrites of one cluster reach other clusters far away.
TEST(QuickUnicodeToKrutidev, AgreesWithTheReferenceOnLongTexts) {
    Corpus corpus(20261223ull);
    for (int n = 0; n < 300; ++n) {
        const std::u32string input = corpus.NextText(400);
        // The assertion ends the test at the first difference, since one long input already prints
        // a great deal.
        ASSERT_EQ(Hex(Q::UnicodeToKrutiDev(input)), Hex(testing::ReferenceUnicodeToKrutiDev(input)))
            << "input " << Hex(input);
    }
}

}  // namespace
}  // namespace i18n
