#include "i18n/QuickKrutidevToUnicode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "i18n/QuickUnicodeToKrutidev.h"

namespace i18n {
namespace {

std::string Forward(const std::string& unicode) { return QuickUnicodeToKrutidev::UnicodeToKrutiDev(unicode); }
std::string Back(const std::string& krutidev) { return QuickKrutidevToUnicode::KrutiDevToUnicode(krutidev); }

TEST(QuickKrutidevToUnicode, ReadsTheDocumentedExamplesBack) {
    const std::vector<std::pair<std::string, std::string>> examples = {
        {"Hkkjr", "भारत"},  {"fganh", "हिंदी"}, {"deZ", "कर्म"}, {"fLFkfr", "स्थिति"}, {"\u0192\u201E\u2026", "१२३"},
        {"^jke*", "'राम'"}, {"", ""},
    };
    for (const auto& [krutidev, unicode] : examples) {
        EXPECT_EQ(Back(krutidev), unicode) << krutidev;
    }
}

TEST(QuickKrutidevToUnicode, UndoesBothMovesAroundConjunctsAndVowelSigns) {
    // Reph after a vowel sign and a nasal sign, short-i before a three-letter conjunct, both in
    // one cluster, punctuation the table rewrites, and a text that begins with its reph.
    for (const std::string word :
         {"कर्मा", "धर्मों", "स्त्रियाँ", "कार्तिक", "शर्मिला", "ईश्वर", "राम, श्याम. (हाँ)?", "र्क", "आज-कल", "पूर्ण। ठीक"}) {
        EXPECT_EQ(Back(Forward(word)), word) << Forward(word);
    }
}

TEST(QuickKrutidevToUnicode, NeverFailsOnTextThatIsNoKrutidev) {
    for (const std::string odd : {"ZZZ", "f", "ff~~", "Z f", "\xFF\xFE", "hello"}) {
        EXPECT_NO_THROW(Back(odd)) << odd;
    }
    // A long run of vowel signs and then as many reph marks: each mark looks back a few letters
    // only, so this ends at once instead of walking the run for every mark.
    const std::string hostile = std::string(200000, 'k') + std::string(200000, 'Z') + std::string(200000, 'f');
    EXPECT_EQ(Back(hostile).size(), 200000u * 3 + 200000u * 6 + 200000u * 3);
}

// The forms the one-way table merges, folded the same way on both sides of a comparison.
std::string FoldMerged(std::string text) {
    static const std::regex nukta("(क|ख|ग|ज|फ|य)\u093C");
    text = std::regex_replace(text, nukta, "$1");
    for (const auto& [from, to] :
         std::vector<std::pair<std::string, std::string>>{{"\u0931", "\u0930"}, {"\u0929", "\u0928"}, {"चै", "चौ"}}) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

// Every word of Debian's Hindi spelling dictionary survives Unicode -> Krutidev -> Unicode, except
// where the table itself writes two forms alike: the nukta letters क़ ख़ ग़ ज़ फ़ य़ (come back without
// the nukta), ऱ and ऩ (as र and न) and चै (as चौ).
TEST(QuickKrutidevToUnicode, RoundTripsTheHindiDictionary) {
    std::ifstream dictionary("/usr/share/hunspell/hi_IN.dic");
    ASSERT_TRUE(dictionary) << "install hunspell-hi (scripts/deps.sh test)";
    std::string line;
    std::getline(dictionary, line);  // the word count
    int words = 0, exact = 0;
    std::vector<std::string> faults;
    while (std::getline(dictionary, line)) {
        const std::string word = line.substr(0, line.find('/'));
        if (word.empty()) continue;
        ++words;
        const std::string krutidev = Forward(word);
        const std::string back = Back(krutidev);
        if (back == word) {
            ++exact;
        } else if (FoldMerged(back) != FoldMerged(word)) {
            faults.push_back(word + " -> " + krutidev + " -> " + back);
        }
    }
    EXPECT_GT(words, 15000);
    EXPECT_GT(exact, words * 9 / 10);
    EXPECT_TRUE(faults.empty()) << faults.size() << " words, first: " << faults.front();
}

}  // namespace
}  // namespace i18n
