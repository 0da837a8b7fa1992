/*
 * Checks the language table's parser and lookups, and the placeholder formatting they use, on
 * small texts held in the tests. Parse gives either a table or a list of problems, and one problem
 * is enough to refuse the whole text. Tests of good input go through a helper that reports
 * problems as failures, while tests of bad input call Parse directly and compare the descriptions
 * word for word. Changing the wording of a message therefore breaks these tests.
 */
#include "i18n/LanguageTable.h"

#include <gtest/gtest.h>

#include "i18n/CompositeFormat.h"

namespace i18n {
namespace {

// The fallback text is itself a format: its {0} is filled with the key that was looked up.
constexpr std::string_view kMissing = "Translation missing for {0}";

// Reports each problem without stopping the test and then returns an empty table, so the caller
// can go on. The table is copied out because the parse result ends with this function.
LanguageTable ParseOrFail(std::string_view text) {
    auto result = LanguageTable::Parse(text, "test.tsv");
    for (const auto& problem : result.problems) {
        ADD_FAILURE() << problem.Describe();
    }
    return result.table ? *result.table : LanguageTable{};
}

TEST(LanguageTable, LooksUpByLanguageWithFallbacksAndPlaceholders) {
    // Only lines whose key starts with a caret become entries. The doubled backslashes put a
    // backslash and an n into the text, and the parser turns that pair into a line break.
    const LanguageTable table = ParseOrFail(
        "key\tEN\tHI\n"
        "# comments and other lines are ignored\n"
        "^ok\tOK\tठीक\n"
        "^blank_hi\tYes\t\n"
        "^two_lines\tfirst\\nsecond\tपहला\\nदूसरा\n"
        "^greet\tHello {0}, {{0}} is {1}\tनमस्ते {0}\n");
    const std::vector<std::string> one = {"Asha"};
    const std::vector<std::string> two = {"Asha", "a brace"};
    const std::vector<std::string> none;
    struct Case {
        LanguageCode lang;
        std::string key;
        const std::vector<std::string>* params;
        std::string expected;
    };
    // Formatting happens only when there are parameters. With two of them, {{0}} shrinks to {0}
    // and {1} is filled; with a null or empty list the text comes back as written, double braces
    // included. A language code outside the known ones gives the missing text.
    const std::vector<Case> cases = {
        {LanguageCode::EN, "^ok", nullptr, "OK"},
        {LanguageCode::HI, "^ok", nullptr, "ठीक"},
        {LanguageCode::FR, "^ok", nullptr, "Translation missing for ^ok"},
        {LanguageCode::HI, "^blank_hi", nullptr, " "},
        {LanguageCode::EN, "^two_lines", nullptr, "first\nsecond"},
        {LanguageCode::HI, "^two_lines", nullptr, "पहला\nदूसरा"},
        {LanguageCode::EN, "^greet", &two, "Hello Asha, {0} is a brace"},
        {LanguageCode::HI, "^greet", &one, "नमस्ते Asha"},
        {LanguageCode::EN, "^greet", nullptr, "Hello {0}, {{0}} is {1}"},
        {LanguageCode::EN, "^greet", &none, "Hello {0}, {{0}} is {1}"},
        {LanguageCode::EN, "", nullptr, ""},
        {LanguageCode::EN, "^nope", nullptr, "Translation missing for ^nope"},
        {static_cast<LanguageCode>(42), "^ok", nullptr, "Translation missing for ^ok"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.GetValue(c.lang, c.key, c.params, kMissing), c.expected)
            << LanguageCodeName(c.lang) << " " << c.key;
    }
}

TEST(LanguageTable, LanguagesReadCellsInHeaderOrderWhateverTheirColumn) {
    // X is no language, so EN is the first language named and reads the first cell after the key,
    // although its heading stands in the third column. The nth recognised language reads the nth
    // cell.
    const LanguageTable table = ParseOrFail("key\tX\tEN\n^a\tunder X\tunder EN\n");
    ASSERT_EQ(table.AvailableLangs(), std::vector<LanguageCode>{LanguageCode::EN});
    EXPECT_EQ(*table.Find(LanguageCode::EN, "^a"), "under X");

    const LanguageTable swapped = ParseOrFail("key\tHI\tEN\n^a\tone\ttwo\n");
    EXPECT_EQ(*swapped.Find(LanguageCode::HI, "^a"), "one");
    EXPECT_EQ(*swapped.Find(LanguageCode::EN, "^a"), "two");
    EXPECT_EQ(swapped.KeyCount(LanguageCode::DE), 0u);
}

TEST(LanguageTable, AcceptsEveryLineEndingAByteOrderMarkAndACaretHeader) {
    // One text holds CRLF, a lone CR, a lone LF, empty lines and a last line without a break. The
    // byte order mark has to be dropped, or the header's key would not begin with its caret. The
    // surplus cell after C is ignored.
    const LanguageTable table = ParseOrFail("\xEF\xBB\xBF^key\tEN\r\n\r\n^a\tA\r^b\tB\n\n^c\tC\textra");
    EXPECT_EQ(*table.Find(LanguageCode::EN, "^key"), "EN");  // a header with a caret is an entry too
    EXPECT_EQ(*table.Find(LanguageCode::EN, "^a"), "A");
    EXPECT_EQ(*table.Find(LanguageCode::EN, "^b"), "B");
    EXPECT_EQ(*table.Find(LanguageCode::EN, "^c"), "C");
    // Four keys: the header's own ^key, then ^a, ^b and ^c.
    EXPECT_EQ(table.KeyCount(LanguageCode::EN), 4u);
}

TEST(LanguageTable, RefusesAFileWithRepeatedKeysOrShortLinesNamingEachLine) {
    // Physical line numbers count the empty lines and every kind of line break.
    const auto result = LanguageTable::Parse(
        "key\tEN\tHI\r\n"
        "^ok\tOK\tठीक\r\n"
        "\r\n"
        "^short\tonly English\r"
        "^ok\tagain\tफिर\n"
        "^fine\ta\tb\n"
        "^ok\tthird\tतीसरा\n",
        "lang.tsv");
    EXPECT_EQ(result.table, nullptr);
    std::vector<std::string> described;
    for (const auto& problem : result.problems) {
        described.push_back(problem.Describe());
    }
    EXPECT_EQ(described, (std::vector<std::string>{
                             "lang.tsv:4: entry ^short has 2 cells, needs 3",
                             "lang.tsv:5: repeated key ^ok (first on line 2)",
                             "lang.tsv:7: repeated key ^ok (first on line 2)",
                         }));
}

TEST(LanguageTable, RefusesHeadersThatNameNoLanguageOrOneTwice) {
    // Headings are case-sensitive, so en and hi name no language. An empty text has no line to
    // blame, so its message carries no line number.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"key\ten\thi\n^a\tb\tc\n", "f:1: the header names no language (expected headings such as EN and HI)"},
        {"key\tEN\tEN\n", "f:1: language EN is named twice in the header"},
        {"", "f: the file is empty: it needs a header line"},
    };
    for (const auto& [text, expected] : cases) {
        const auto result = LanguageTable::Parse(text, "f");
        EXPECT_EQ(result.table, nullptr);
        // Stops here if the count is wrong, as the next line reads the first problem. A header
        // fault is reported alone, without further complaints about the entries below it.
        ASSERT_EQ(result.problems.size(), 1u) << text;
        EXPECT_EQ(result.problems[0].Describe(), expected);
    }
}

TEST(LanguageTable, LoadNamesAnUnreadableFile) {
    const auto result = LanguageTable::Load("/nonexistent/lang.tsv");
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].Describe(), "/nonexistent/lang.tsv: cannot be read");
}

TEST(CompositeFormat, KeepsWhatItCannotFill) {
    const std::vector<std::string> args = {"x", "y"};
    // With two arguments, {2} is out of range and stays as written, as do lone braces, an unclosed
    // {0 and a name such as {x}. The long index is more than 32 bits can hold and must be kept
    // too, not wrapped round to a valid one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{0}{1}{0}", "xyx"}, {"{{}}", "{}"}, {"{2}", "{2}"}, {"{", "{"},
        {"a}b", "a}b"},       {"{0", "{0"},   {"{x}", "{x}"}, {"{99999999999}", "{99999999999}"},
    };
    for (const auto& [format, expected] : cases) {
        EXPECT_EQ(CompositeFormat::Format(format, args), expected) << format;
    }
}

}  // namespace
}  // namespace i18n
