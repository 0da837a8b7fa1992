/*
 * Turns date text into plain calendar fields and fields into culture-styled text. Parse tries ISO
 * first, then a list of ICU parsers in order, and the first one that reads the whole input to
 * valid fields wins. The parsers, the formats and the conversions between fields and instants all
 * work in UTC, so a time comes out with the hour it went in with, whatever the machine's zone; Now
 * alone uses local time. A change of culture drops the built sets, and the next use builds them
 * again.
 */
#include "engine/services/Dates.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#ifndef __EMSCRIPTEN__  // the browser formats dates with its own Intl (services/web/DatesWeb.cpp)
#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#endif

namespace engine {

std::string DateTime::ToIso() const {
    // Milliseconds are left out. ShortDate and ShortTime cut this text by position when they have
    // no format, so its layout must stay fixed.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

namespace {

// The month must be 1 to 12, as it indexes the table. The year 2000 is a leap year by the 400
// rule, 1900 is not.
int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads exactly count digits from pos. Running past the end or meeting another character gives
// false and leaves out as it was.
bool Digits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

#ifndef __EMSCRIPTEN__
std::string ToUtf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

// ICU writes narrow and plain no-break spaces in times ("10:05 AM"); we show
// and accept ordinary spaces, which every font has.
icu::UnicodeString PlainSpaces(icu::UnicodeString u) {
    // Patterns, input and output all pass through here, so a time typed with an ordinary space
    // matches a pattern that ICU wrote with a narrow one.
    u.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x202F)), icu::UnicodeString(" "));
    u.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x00A0)), icu::UnicodeString(" "));
    return u;
}

std::optional<DateTime> FieldsOfCalendar(const icu::Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    DateTime t;
    // ICU calls do nothing once status holds a failure, so one check after the last read covers
    // them all. ICU counts months from 0, hence the + 1 below.
    t.year = calendar.get(UCAL_EXTENDED_YEAR, status);
    t.month = calendar.get(UCAL_MONTH, status) + 1;
    t.day = calendar.get(UCAL_DATE, status);
    t.hour = calendar.get(UCAL_HOUR_OF_DAY, status);
    t.minute = calendar.get(UCAL_MINUTE, status);
    t.second = calendar.get(UCAL_SECOND, status);
    t.millisecond = calendar.get(UCAL_MILLISECOND, status);
    if (U_FAILURE(status)) return std::nullopt;
    return t;
}

icu::Locale LocaleOf(const std::string& tag) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    // A tag that ICU cannot read, or one without a language, falls back to US English instead of
    // failing.
    if (U_FAILURE(status) || locale.isBogus() || std::string(locale.getLanguage()).empty())
        return icu::Locale("en", "US");
    return locale;
}

#endif  // __EMSCRIPTEN__

}  // namespace

#ifndef __EMSCRIPTEN__
// A culture's formats cost milliseconds to build (over a hundred parsers), and a start shows no
// date: each set is built at its first use, and again after a change of culture.
struct Dates::Impl {
    icu::Locale locale;
    std::unique_ptr<icu::TimeZone> utc{icu::TimeZone::createTimeZone("UTC")};
    std::mutex lock;
    bool formatsBuilt = false;
    bool parsersBuilt = false;
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> parsers;
    std::unique_ptr<icu::DateFormat> shortDate;
    std::unique_ptr<icu::DateFormat> shortTime;

    void SetLocale(const std::string& tag) {
        std::lock_guard<std::mutex> hold(lock);
        locale = LocaleOf(tag);
        // Both flags must fall together with the sets, or the next use would go on with the old
        // culture's forms.
        formatsBuilt = parsersBuilt = false;
        parsers.clear();
        shortDate.reset();
        shortTime.reset();
    }

    void EnsureFormats() {
        std::lock_guard<std::mutex> hold(lock);
        if (formatsBuilt) return;
        // Set before the formats are made, so a failed creation is not tried again until the
        // culture changes; the pointer then stays null and the callers write ISO text.
        formatsBuilt = true;
        shortDate.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
        shortTime.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
        for (auto* f : {shortDate.get(), shortTime.get()})
            if (f) f->setTimeZone(*utc);
    }

    void EnsureParsers() {
        std::lock_guard<std::mutex> hold(lock);
        if (parsersBuilt) return;
        parsersBuilt = true;
        BuildParsers();
    }

    void BuildParsers() {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status)) return;
        // Asks the culture for its own pattern for these fields. An empty result marks a failure,
        // and the loops below pass over it.
        auto best = [&](const char* skeleton) {
            UErrorCode s = U_ZERO_ERROR;
            icu::UnicodeString p = generator->getBestPattern(icu::UnicodeString(skeleton), s);
            return U_SUCCESS(s) ? PlainSpaces(p) : icu::UnicodeString();
        };

        // The culture's date orders, with each usual separator in place of its own.
        std::vector<icu::UnicodeString> dates;
        for (const char* skeleton : {"yMd", "yyyyMMdd"}) {
            const icu::UnicodeString p = best(skeleton);
            if (p.isEmpty()) continue;
            // The pattern M/d/y yields M/d/y, M-d-y and M.d.y: the order of the fields stays the
            // culture's and only the separator changes.
            for (const char* separator : {"/", "-", "."}) {
                icu::UnicodeString variant = p;
                for (const char* own : {"/", "-", "."})
                    variant.findAndReplace(icu::UnicodeString(own), icu::UnicodeString(separator));
                dates.push_back(variant);
            }
        }
        for (const char* skeleton : {"yMMMd", "yMMMMd", "yMMMEd", "yMMMMEEEEd"}) dates.push_back(best(skeleton));

        std::vector<icu::UnicodeString> times;
        // The letter j takes the culture's preferred hour cycle; H and h with a add the 24-hour
        // and 12-hour forms whichever it prefers.
        for (const char* skeleton : {"jms", "jm", "Hms", "Hm", "hmsa", "hma"}) times.push_back(best(skeleton));

        auto add = [&](const icu::UnicodeString& pattern, const icu::Locale* in = nullptr) {
            if (pattern.isEmpty()) return;
            UErrorCode s = U_ZERO_ERROR;
            auto format = std::make_unique<icu::SimpleDateFormat>(pattern, in ? *in : locale, s);
            if (U_FAILURE(s)) return;
            format->setTimeZone(*utc);
            // Lenient parsing would roll month 23 over into a later year. Strict parsing makes a
            // day-first pattern refuse 12/23/2026, so that a later pattern can read it.
            format->setLenient(false);
            parsers.push_back(std::move(format));
        };
        // Up to 10 date patterns (2 orders by 3 separators, plus 4 with month names) each give 6
        // times by 2 joins plus the date alone, 13 parsers. With the 3 invariant forms that makes
        // at most 133. The order decides ambiguous text: where the day comes first, 03/04/2026 is
        // 3 April, because the invariant forms come last.
        for (const auto& d : dates) {
            if (d.isEmpty()) continue;
            for (const auto& t : times) {
                if (t.isEmpty()) continue;
                add(d + icu::UnicodeString(" ") + t);
                add(d + icu::UnicodeString(", ") + t);
            }
            add(d);
        }
        // Last, the invariant culture's forms, which servers often write
        // whatever the reader's culture ("12/23/2026 10:05:00").
        for (const char* invariant : {"MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy HH:mm", "MM/dd/yyyy"})
            add(icu::UnicodeString(invariant), &icu::Locale::getRoot());
    }

    // The reverse of InstantOf: both use the UTC calendar, so fields survive the trip unchanged.
    std::optional<DateTime> FieldsOf(UDate when) const {
        UErrorCode status = U_ZERO_ERROR;
        icu::GregorianCalendar calendar(*utc, status);
        calendar.setTime(when, status);
        if (U_FAILURE(status)) return std::nullopt;
        return FieldsOfCalendar(calendar);
    }

    UDate InstantOf(const DateTime& t) const {
        UErrorCode status = U_ZERO_ERROR;
        icu::GregorianCalendar calendar(*utc, status);
        // A new calendar holds the current time; clearing it keeps fields that are not set below
        // from leaking into the result.
        calendar.clear();
        calendar.set(t.year, t.month - 1, t.day, t.hour, t.minute, t.second);
        calendar.set(UCAL_MILLISECOND, t.millisecond);
        return calendar.getTime(status);
    }
};

Dates::Dates(std::string culture) : impl(std::make_unique<Impl>()) { SetCulture(std::move(culture)); }
Dates::~Dates() = default;

// An empty culture is looked up in the environment at each call, not remembered as a setting to
// follow.
void Dates::SetCulture(std::string culture) { impl->SetLocale(culture.empty() ? EnvironmentCulture() : culture); }

std::string Dates::Culture() const {
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = impl->locale.toLanguageTag<std::string>(status);
    return U_SUCCESS(status) ? tag : "en-US";
}

#endif  // __EMSCRIPTEN__

std::string Dates::EnvironmentCulture() {
    // The first variable that is set and not empty decides, even when it is C: LC_ALL=C gives
    // en-US although LANG may name another locale.
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string text(v);
        // Drops the encoding and modifier, so hi_IN.UTF-8 becomes hi_IN and then hi-IN. With
        // neither present the whole text is kept.
        text = text.substr(0, text.find_first_of(".@"));
        if (text == "C" || text == "POSIX") return "en-US";
        for (auto& c : text)
            if (c == '_') c = '-';
        return text;
    }
    return "en-US";
}

bool Dates::IsValid(const DateTime& t) {
    // The month is checked before DaysIn uses it as an index, so the order of these tests matters.
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysIn(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
           t.second >= 0 && t.second <= 59 && t.millisecond >= 0 && t.millisecond <= 999;
}

std::optional<DateTime> Dates::ParseIso(std::string_view text) {
    std::string_view s = Trim(text);
    DateTime t;
    // The length test stands before the reads of s[4] and s[7], which therefore stay inside the
    // text.
    if (!Digits(s, 0, 4, t.year) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, t.month) || s[7] != '-' ||
        !Digits(s, 8, 2, t.day))
        return std::nullopt;
    // Here i is the next unread position. In 2026-12-23T10:05:00 the date ends at 10, the minutes
    // at 16 and the seconds at 19. A date alone leaves the time at midnight.
    std::size_t i = 10;
    if (i < s.size() && (s[i] == 'T' || s[i] == 't' || s[i] == ' ')) {
        if (!Digits(s, i + 1, 2, t.hour) || i + 3 >= s.size() || s[i + 3] != ':' || !Digits(s, i + 4, 2, t.minute))
            return std::nullopt;
        i += 6;
        if (i < s.size() && s[i] == ':') {
            if (!Digits(s, i + 1, 2, t.second)) return std::nullopt;
            i += 3;
            if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
                std::size_t digits = 0;
                int ms = 0;
                // Digits past the third are skipped, not rounded: .123456 gives 123. Shorter
                // fractions are scaled up below, so .5 gives 500.
                for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
                    if (digits < 3) ms = ms * 10 + (s[i] - '0');
                if (digits == 0) return std::nullopt;
                for (std::size_t d = digits; d < 3; ++d) ms *= 10;
                t.millisecond = ms;
            }
        }
        // A zone is accepted and ignored: the server's times are shown as written.
        if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
            ++i;
        } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            // The offset's digits are read only to step over them: +05, +0530 and +05:30 all leave
            // the time unchanged.
            int zh = 0, zm = 0;
            if (!Digits(s, i + 1, 2, zh)) return std::nullopt;
            i += 3;
            if (i < s.size() && s[i] == ':') ++i;
            if (i < s.size()) {
                if (!Digits(s, i, 2, zm)) return std::nullopt;
                i += 2;
            }
        }
    }
    // Leftover text fails the whole parse, and the range check refuses well-formed but impossible
    // values such as February 30 or hour 24.
    if (i != s.size() || !IsValid(t)) return std::nullopt;
    return t;
}

#ifndef __EMSCRIPTEN__
std::optional<DateTime> Dates::Parse(std::string_view text) const {
    // ISO text is settled here, without the cost of building the culture's parsers.
    if (auto iso = ParseIso(text)) return iso;
    // Spaces are made plain before the trim, so no-break spaces at the ends go too.
    const icu::UnicodeString input =
        PlainSpaces(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))))
            .trim();
    if (input.isEmpty()) return std::nullopt;
    impl->EnsureParsers();
    for (const auto& parser : impl->parsers) {
        icu::ParsePosition position(0);
        const UDate when = parser->parse(input, position);
        // A parser that stops early does not count: one for hours and minutes would read 10:05:30
        // as 10:05 and lose the seconds.
        if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) continue;
        auto t = impl->FieldsOf(when);
        if (t && IsValid(*t)) return t;
    }
    return std::nullopt;
}

std::string Dates::ShortDate(const DateTime& when) const {
    impl->EnsureFormats();
    // Without a format the first 10 characters of the ISO text serve, such as 2026-12-23.
    if (!impl->shortDate) return when.ToIso().substr(0, 10);
    icu::UnicodeString out;
    impl->shortDate->format(impl->InstantOf(when), out);
    return ToUtf8(PlainSpaces(out));
}

std::string Dates::ShortTime(const DateTime& when) const {
    impl->EnsureFormats();
    // Position 11 follows the T, so the fallback is hours and minutes, such as 10:05.
    if (!impl->shortTime) return when.ToIso().substr(11, 5);
    icu::UnicodeString out;
    impl->shortTime->format(impl->InstantOf(when), out);
    return ToUtf8(PlainSpaces(out));
}

DateTime Dates::Now() const {
    UErrorCode status = U_ZERO_ERROR;
    // This calendar takes ICU's default zone and locale, not the culture set here. On failure the
    // answer is midnight on 1 January of year 1.
    std::unique_ptr<icu::Calendar> local(icu::Calendar::createInstance(status));
    if (U_FAILURE(status)) return DateTime{};
    return FieldsOfCalendar(*local).value_or(DateTime{});
}

#endif  // __EMSCRIPTEN__

}  // namespace engine
