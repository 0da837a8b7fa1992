/*
 * Converts between epoch seconds and UTC text and finds where days and months begin, without using
 * the machine's time zone. Iso is the base of the text side: Date and Month cut its result short,
 * and ParseIso formats its own result again to check it. Apart from the replaceable source of the
 * present time, the functions depend on their arguments alone.
 */
#include "server/game/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace vserver {

namespace {
std::tm Utc(std::int64_t t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    return tm;
}
}  // namespace

Clock::Clock()
    : source([] {
          return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
      }) {}

Clock::Clock(Source s) : source(std::move(s)) {}

std::string Clock::Iso(std::int64_t t) {
    std::tm tm = Utc(t);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::optional<std::int64_t> Clock::ParseIso(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char tail = 0;
    // A count of 7 means that a character was left after the seconds, as when a one-digit month
    // makes room for it in the 19 characters.
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    const auto t = static_cast<std::int64_t>(timegm(&tm));
    if (Iso(t) != text) return std::nullopt;  // out of range fields, such as a 31st of April
    return t;
}

std::string Clock::Date(std::int64_t t) { return Iso(t).substr(0, 10); }

std::string Clock::Month(std::int64_t t) { return Iso(t).substr(0, 7); }

std::int64_t Clock::StartOfDay(std::int64_t t) {
    std::int64_t day = t / 86400;
    // Division rounds toward zero, so a time before 1970 needs one more step down: -1 / 86400 is
    // 0, but that day began at -86400.
    if (t < 0 && t % 86400 != 0) --day;
    return day * 86400;
}

std::int64_t Clock::MonthStart(std::int64_t t) {
    std::tm tm = Utc(t);
    tm.tm_mday = 1;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    return static_cast<std::int64_t>(timegm(&tm));
}

std::int64_t Clock::DayStart(const std::string& date) {
    std::tm tm{};
    // Text without three numbers gives 0, the same value as 1970-01-01.
    if (std::sscanf(date.c_str(), "%d-%d-%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3) return 0;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&tm));
}

// Hours don't wrap at a day, so 90061 gives 25:01:01; a negative length counts as zero.
std::string Clock::Duration(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace vserver
