#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace i18n {

// The names are also the language file's column headings and the stored language text.
enum class LanguageCode : std::int32_t { EN = 0, HI = 1, DE = 2, FR = 3, ES = 4, JP = 5, KO = 6, PL = 7 };

inline constexpr std::size_t kLanguageCount = 8;
inline constexpr std::array<std::string_view, kLanguageCount> kLanguageCodeNames{"EN", "HI", "DE", "FR",
                                                                                 "ES", "JP", "KO", "PL"};

inline bool IsLanguageCode(LanguageCode code) {
    const auto value = static_cast<std::int32_t>(code);
    return value >= 0 && value < static_cast<std::int32_t>(kLanguageCount);
}

// Exact, case-sensitive.
inline std::optional<LanguageCode> ParseLanguageCode(std::string_view name) {
    for (std::size_t k = 0; k < kLanguageCount; ++k) {
        if (kLanguageCodeNames[k] == name) {
            return static_cast<LanguageCode>(k);
        }
    }
    return std::nullopt;
}

// A value outside the enumeration reads as its number.
inline std::string LanguageCodeName(LanguageCode code) {
    if (IsLanguageCode(code)) {
        return std::string(kLanguageCodeNames[static_cast<std::size_t>(code)]);
    }
    return std::to_string(static_cast<std::int32_t>(code));
}

}  // namespace i18n
