// Dates in the browser's culture forms, through its Intl: the page has no ICU data of its own.
#include <emscripten.h>

#include <cstdlib>

#include "engine/services/Dates.h"

namespace engine {

namespace {}  // namespace

}  // namespace engine

extern "C" {
// engine/services/web/dates.js
char* vandrel_dates_format(const char* culture, const char* iso, int time);
char* vandrel_dates_canonical(const char* culture);
char* vandrel_dates_parse(const char* culture, const char* input);
double vandrel_dates_local_now();
}

namespace engine {

namespace {

// The page's functions hand over an allocated string, which is copied and freed here. Null becomes
// empty text, and free accepts null.
std::string Take(char* text) {
    std::string s = text != nullptr ? text : "";
    std::free(text);
    return s;
}

}  // namespace

struct Dates::Impl {
    std::string culture = "en-US";
};

Dates::Dates(std::string culture) : impl(std::make_unique<Impl>()) { SetCulture(std::move(culture)); }
Dates::~Dates() = default;

void Dates::SetCulture(std::string culture) {
    // An empty culture stands for the environment's own. What is kept is the page's canonical
    // name.
    impl->culture = Take(vandrel_dates_canonical((culture.empty() ? EnvironmentCulture() : culture).c_str()));
}

std::string Dates::Culture() const { return impl->culture; }

std::optional<DateTime> Dates::Parse(std::string_view text) const {
    // ISO text is read without the culture. Anything else goes to the page, which answers in ISO
    // form for ParseIso to read; an empty answer means no date.
    if (auto iso = ParseIso(text)) return iso;
    const std::string iso = Take(vandrel_dates_parse(impl->culture.c_str(), std::string(text).c_str()));
    return iso.empty() ? std::nullopt : ParseIso(iso);
}

std::string Dates::ShortDate(const DateTime& when) const {
    const std::string text = Take(vandrel_dates_format(impl->culture.c_str(), when.ToIso().c_str(), 0));
    // Without an answer from the page the ISO text serves: in 2024-03-05T14:07:09 the first ten
    // characters are the date, and ShortTime takes the five from position 11, 14:07.
    return text.empty() ? when.ToIso().substr(0, 10) : text;
}

std::string Dates::ShortTime(const DateTime& when) const {
    const std::string text = Take(vandrel_dates_format(impl->culture.c_str(), when.ToIso().c_str(), 1));
    return text.empty() ? when.ToIso().substr(11, 5) : text;
}

DateTime Dates::Now() const {
    const double ms = vandrel_dates_local_now();
    const auto total = static_cast<long long>(ms);
    long long days = total / 86400000;
    long long rest = total % 86400000;
    DateTime t;
    t.hour = static_cast<int>(rest / 3600000);
    t.minute = static_cast<int>(rest / 60000 % 60);
    t.second = static_cast<int>(rest / 1000 % 60);
    t.millisecond = static_cast<int>(rest % 1000);
    // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
    days += 719468;
    // Days now count from 1 March of year 0, which puts the leap day last in a year; an era is 400
    // years, 146097 days. For 2024-03-05, 19787 + 719468 = 739255 gives era 5, doe 8770, yoe 24,
    // doy 4 and mp 0, hence day 5, month 3 and year 24 + 2000.
    const long long era = days / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    return t;
}

}  // namespace engine
