#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/DateTime.h"

namespace engine {

// Dates read and shown in the current culture (ICU). The culture is a locale
// tag such as "en-US" or "hi-IN"; empty means the environment's locale.
class Dates {
public:
    explicit Dates(std::string culture = {});
    ~Dates();
    Dates(const Dates&) = delete;
    Dates& operator=(const Dates&) = delete;

    void SetCulture(std::string culture);
    // The locale tag in use, "en-US" for example.
    std::string Culture() const;

    // ISO 8601 is always accepted ("2026-12-23T10:05:00", with an optional
    // fraction and zone, which is ignored); otherwise the culture's date
    // forms with or without a time, in 12- or 24-hour form, with any of the
    // usual separators.
    std::optional<DateTime> Parse(std::string_view text) const;
    std::string ShortDate(const DateTime& when) const;
    std::string ShortTime(const DateTime& when) const;
    DateTime Now() const;

    static std::optional<DateTime> ParseIso(std::string_view text);
    static bool IsValid(const DateTime& when);
    // The environment's locale as a tag (LC_ALL, LC_TIME, LANG), "en-US" when none.
    static std::string EnvironmentCulture();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
