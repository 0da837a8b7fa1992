/*
 * Checks that Dates reads server and culture-specific texts into the same DateTime values, rejects
 * what is no date, and writes short forms by culture. Most cases use one shared moment and build a
 * Dates per culture. The last test changes LC_ALL for the whole process and unsets it at the end,
 * so later tests do not inherit it.
 */
#include <gtest/gtest.h>

#include "engine/services/Dates.h"

using engine::Dates;
using engine::DateTime;

namespace {
// Day 23 cannot be a month, so this date has only one reading whichever order the culture uses.
const DateTime kDraw{2026, 12, 23, 10, 5, 0, 0};
}

TEST(Dates, ServerTimesParseInAnyCulture) {
    for (const char* culture : {"en-US", "en-GB", "hi-IN"}) {
        Dates dates(culture);
        EXPECT_EQ(dates.Parse("2026-12-23T10:05:00"), kDraw) << culture;
        EXPECT_EQ(dates.Parse("2026-12-23T10:05:00.123Z")->millisecond, 123) << culture;
        // The offset is accepted but not applied; converting to UTC would give 04:35.
        EXPECT_EQ(dates.Parse("2026-12-23T10:05:00+05:30"), kDraw) << culture;  // shown as written
        EXPECT_EQ(dates.Parse("2026-12-23"), kDraw.Date()) << culture;
    }
}

TEST(Dates, CultureTextsParse) {
    struct Case {
        const char* culture;
        const char* text;
        DateTime expected;
    };
    // 1/2/2026 in en-US and 02/01/2026 in en-GB both mean 2 January, which shows that the culture
    // decides the order. In en-GB 12/23/2026 can still be read month first, as there is no month
    // 23.
    const Case cases[] = {
        // What a .NET server writes with its culture's general pattern.
        {"en-US", "12/23/2026 10:05:00 AM", kDraw},
        {"en-US", "12/23/2026 10:05:00 PM", DateTime{2026, 12, 23, 22, 5, 0, 0}},
        {"en-US", "12/23/2026 10:05 AM", kDraw},
        {"en-US", "12/23/2026", kDraw.Date()},
        {"en-US", "1/2/2026 9:07:03 AM", DateTime{2026, 1, 2, 9, 7, 3, 0}},
        {"en-GB", "23/12/2026 10:05:00", kDraw},
        {"en-GB", "02/01/2026 21:07:03", DateTime{2026, 1, 2, 21, 7, 3, 0}},
        {"hi-IN", "23-12-2026 10:05:00", kDraw},
        {"de-DE", "23.12.2026 10:05:00", kDraw},
        // The invariant culture's form reads in any culture where it is not ambiguous.
        {"en-GB", "12/23/2026 10:05:00", kDraw},
        {"hi-IN", "12/23/2026 22:05:00", DateTime{2026, 12, 23, 22, 5, 0, 0}},
    };
    for (const auto& c : cases) {
        Dates dates(c.culture);
        EXPECT_EQ(dates.Parse(c.text), c.expected) << c.culture << " " << c.text;
    }
}

TEST(Dates, NonsenseDoesNotParse) {
    Dates dates("en-US");
    // Some texts have the right shape but an impossible value, such as 30 February, month 13 or
    // hour 25. The last begins with a valid date, so leftover text must fail the parse as well.
    for (const char* text : {"", "null", "yesterday", "2026-02-30T10:00:00", "2026-13-01", "13/45/2026 10:05:00 AM",
                             "2026-12-23T25:00:00", "12/23/2026 junk"})
        EXPECT_EQ(dates.Parse(text), std::nullopt) << text;
}

TEST(Dates, ShortFormsFollowTheCulture) {
    Dates us("en-US");
    Dates gb("en-GB");
    EXPECT_EQ(us.ShortDate(kDraw), "12/23/26");
    EXPECT_EQ(gb.ShortDate(kDraw), "23/12/2026");
    EXPECT_EQ(us.ShortTime(kDraw), "10:05 AM");
    EXPECT_EQ(gb.ShortTime(DateTime{2026, 12, 23, 22, 5, 0, 0}), "22:05");
    EXPECT_EQ(us.ShortTime(DateTime{2026, 12, 23, 22, 5, 0, 0}), "10:05 PM");
    // What is shown parses back in the same culture.
    EXPECT_EQ(gb.Parse(gb.ShortDate(kDraw)), kDraw.Date());
}

TEST(Dates, CultureComesFromTheEnvironmentUnlessSet) {
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(Dates::EnvironmentCulture(), "en-GB");
    Dates dates;
    EXPECT_EQ(dates.Culture(), "en-GB");
    dates.SetCulture("en-US");
    // LC_ALL still names en_GB here, so the explicit culture wins.
    EXPECT_EQ(dates.Culture(), "en-US");
    ::setenv("LC_ALL", "C", 1);
    // The "C" locale names no culture and falls back to en-US.
    EXPECT_EQ(Dates::EnvironmentCulture(), "en-US");
    ::unsetenv("LC_ALL");
}
