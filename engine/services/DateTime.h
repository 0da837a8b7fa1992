#pragma once

#include <compare>
#include <string>

namespace engine {

// A wall-clock date and time, as the server writes it: no time zone.
struct DateTime {
    int year = 1;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    auto operator<=>(const DateTime&) const = default;
    // The calendar date alone (time set to midnight).
    DateTime Date() const { return DateTime{year, month, day, 0, 0, 0, 0}; }
    // "2026-12-23T10:05:00"
    std::string ToIso() const;
};

}  // namespace engine
