#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vserver {

// Seconds since the epoch, UTC. Tests replace the source to move through days and draws.
class Clock {
public:
    using Source = std::function<std::int64_t()>;
    Clock();
    explicit Clock(Source source);

    std::int64_t Now() const { return source(); }

    static std::string Iso(std::int64_t t);    // YYYY-MM-DDTHH:MM:SS
    static std::string Date(std::int64_t t);   // YYYY-MM-DD
    static std::string Month(std::int64_t t);  // YYYY-MM
    static std::int64_t StartOfDay(std::int64_t t);
    static std::int64_t MonthStart(std::int64_t t);         // the first of t's month at 00:00 UTC
    static std::int64_t DayStart(const std::string& date);  // YYYY-MM-DD at 00:00 UTC
    static std::string Duration(std::int64_t seconds);      // HH:MM:SS
    // YYYY-MM-DDTHH:MM:SS as Iso writes it; anything else is none.
    static std::optional<std::int64_t> ParseIso(const std::string& text);

private:
    Source source;
};

}  // namespace vserver
