/*
 * Stateless inline helpers shared by the set-up, picking and result code. Two parsers turn text
 * into numbers and report failure as an empty optional, so a caller must test the result before
 * using it. The screen helpers accept a null object or label and then do nothing, which lets game
 * logic run when a control isn't bound. Short aliases for the nested gameplay enums and the
 * using-declarations at the end keep the call sites brief.
 */
#pragma once

// Small helpers of GameplayManager's files (set-up, picking, result).

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/QuickData.h"
#include "core/Theme.h"
#include "engine/GameObject.h"
#include "engine/services/DateTime.h"
#include "engine/ui/Label.h"

namespace numberdraw {

using Type = core::QuickData::GameplayType;
using Turn = core::QuickData::GameplayTurn;
using Price = core::QuickData::GameplayPrice;
using Text = std::optional<std::string>;

inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kBlack{0, 0, 0, 1};
// A match and a miss must tell apart at a glance.
inline constexpr engine::Color kMatched = core::ToColor(core::kTheme.color.success);
inline constexpr engine::Color kUnmatched = core::ToColor(core::kTheme.color.danger);

// The whole text must be a number: "12" gives 12, while "12a", " 12", "+12", an empty text and a
// value too big for int all give nullopt.
inline std::optional<int> ParseInt(const Text& text) {
    if (!text || text->empty()) return std::nullopt;
    int value = 0;
    const char* first = text->data();
    const char* last = first + text->size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last) return std::nullopt;
    return value;
}

// The server's time to the next result, "07:25:19", in seconds.
inline std::optional<int> ClockSeconds(const std::string& text) {
    int hours = 0, minutes = 0, seconds = 0;
    char end = 0;
    // The extra %c catches trailing text: "07:25:190" fills four fields instead of three and is
    // refused. "07:25:19" gives (7 * 60 + 25) * 60 + 19 = 26719.
    if (std::sscanf(text.c_str(), "%d:%2d:%2d%c", &hours, &minutes, &seconds, &end) != 3) return std::nullopt;
    // Hours may pass 23, since this is a time span; the upper bound also keeps the product well
    // inside int.
    if (hours < 0 || hours > 24 * 366 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    return (hours * 60 + minutes) * 60 + seconds;
}

// A wall-clock time some seconds on, across days, months and years.
inline engine::DateTime SecondsLater(const engine::DateTime& at, int seconds) {
    using namespace std::chrono;
    // std::chrono is spelled out for day and seconds because the local `day` and the parameter
    // `seconds` hide those names here.
    const sys_days day{year{at.year} / month{static_cast<unsigned>(at.month)} /
                       std::chrono::day{static_cast<unsigned>(at.day)}};
    const sys_seconds later = day + hours{at.hour} + minutes{at.minute} + std::chrono::seconds{at.second + seconds};
    // The floor splits the sum into a date and a time of day: 31 December 23:59:50 plus 15 seconds
    // becomes 1 January 00:00:05 of the next year.
    const sys_days laterDay = floor<days>(later);
    const year_month_day ymd{laterDay};
    const hh_mm_ss clock{later - laterDay};
    return engine::DateTime{static_cast<int>(ymd.year()),
                            static_cast<int>(static_cast<unsigned>(ymd.month())),
                            static_cast<int>(static_cast<unsigned>(ymd.day())),
                            static_cast<int>(clock.hours().count()),
                            static_cast<int>(clock.minutes().count()),
                            static_cast<int>(clock.seconds().count()),
                            0};
}

inline void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

inline void SetText(engine::Label* label, const std::string& text) {
    if (label != nullptr) label->text = text;
}

// Null when there is no object, which SetText accepts, so the two can be chained without a check.
inline engine::Label* CaptionOf(engine::GameObject* object) {
    return object != nullptr ? object->GetComponentInChildren<engine::Label>(true) : nullptr;
}

inline bool Contains(const std::vector<std::int32_t>& list, std::int32_t n) {
    return std::find(list.begin(), list.end(), n) != list.end();
}

inline const char* TypeName(Type type) {
    switch (type) {
        case Type::Seen:
            return "Seen";
        case Type::Blind:
            return "Blind";
        case Type::None:
            return "None";
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can still
    // warn about a newly added one.
    return "None";
}

}  // namespace numberdraw

// Only GameplayManager's own files include this header, so its names stand unqualified there.
using numberdraw::CaptionOf;
using numberdraw::Contains;
using numberdraw::kBlack;
using numberdraw::kMatched;
using numberdraw::kUnmatched;
using numberdraw::kWhite;
using numberdraw::ParseInt;
using numberdraw::Price;
using numberdraw::SetText;
using numberdraw::Show;
using numberdraw::Text;
using numberdraw::Turn;
using numberdraw::Type;
using numberdraw::TypeName;
