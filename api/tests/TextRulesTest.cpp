// The small text rules every call relies on: identifier parsing, log
// clipping, path segments and hand-built JSON.
#include "api/JsonText.h"
#include "api/LogText.h"
#include "api/requests/DecimalText.h"
#include "api/requests/ServerRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace api;

// Pins the parser to whole texts: anything around the number, a second sign or another notation
// gives no value, just as an absent text does.
TEST(DecimalText, AcceptsOnlyWhole32BitDecimals) {
    struct Case {
        std::optional<std::string> text;
        std::optional<std::int32_t> value;
    };
    // Both ends of the 32-bit range pass and 2147483648, one past the top, is refused. The minimum
    // is written as -2147483647 - 1 because the literal 2147483648 does not fit an int before the
    // minus applies.
    const Case cases[] = {
        {"42", 42},
        {"0", 0},
        {"-7", -7},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
        {"null", std::nullopt},
        {" 42", std::nullopt},
        {"42 ", std::nullopt},
        {"4.2", std::nullopt},
        {"0x10", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalText::ParseInt32(c.text), c.value) << "text: " << c.text.value_or("(absent)");
}

TEST(LogText, ClipsLongBodiesAtACharacterBoundary) {
    EXPECT_EQ(LogText::Clip("short"), "short");
    std::string exact(LogText::maxBodyBytes, 'a');
    EXPECT_EQ(LogText::Clip(exact), exact);

    std::string longBody(10000, 'x');
    std::string clipped = LogText::Clip(longBody);
    // E2 80 A6 is the ellipsis in UTF-8. It comes on top of maxBodyBytes, so a clipped text can be
    // three bytes longer than the limit.
    EXPECT_EQ(clipped, std::string(LogText::maxBodyBytes, 'x') + "\xE2\x80\xA6");

    // A three-byte character straddling the limit is dropped whole.
    std::string straddling(LogText::maxBodyBytes - 1, 'a');
    // One byte is left before the limit and E0 A4 95 needs three, so the cut moves back to
    // maxBodyBytes - 1.
    straddling += "\xE0\xA4\x95tail";
    EXPECT_EQ(LogText::Clip(straddling), std::string(LogText::maxBodyBytes - 1, 'a') + "\xE2\x80\xA6");
}

TEST(ServerRequest, SegmentKeepsAValueInsideItsPathSegment) {
    EXPECT_EQ(ServerRequest::Segment(std::string("42")), "42");
    EXPECT_EQ(ServerRequest::Segment(std::nullopt), "");
    EXPECT_EQ(ServerRequest::Segment(std::string("../x")), "..%2Fx");
    // A bare ".." would be read as a step to the parent path, so here the dots themselves are
    // encoded; in "../x" encoding the slash is enough.
    EXPECT_EQ(ServerRequest::Segment(std::string("..")), "%2E%2E");
    EXPECT_EQ(ServerRequest::Segment(std::string("a b?c#d")), "a%20b%3Fc%23d");
}

TEST(JsonText, QuotesTextsAndRows) {
    EXPECT_EQ(JsonText::Quote(std::optional<std::string>()), "null");
    EXPECT_EQ(JsonText::Quote(std::string_view("a\"b\\c\n\x01")), "\"a\\\"b\\\\c\\n\\u0001\"");
    const RowMap rows{
        {0, {{"Amount", std::string("100")}, {"ProfilePic", std::nullopt}}},
        {1, {{"Amount", std::string("5")}}},
    };
    EXPECT_EQ(JsonText::Rows(rows), R"({"0":{"Amount":"100","ProfilePic":null},"1":{"Amount":"5"}})");
}
