#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace api {

// Identifiers travel as texts (prefs, answers); the server wants numbers in
// request bodies. One strict parse so every call agrees on what "a number" is.
class DecimalText {
public:
    // A decimal 32-bit integer: optional sign, digits only, in range.
    // Absent, empty, spaced, fractional or overflowing text is no number.
    static std::optional<std::int32_t> ParseInt32(std::string_view text);
    static std::optional<std::int32_t> ParseInt32(const std::optional<std::string>& text);
};

}  // namespace api
