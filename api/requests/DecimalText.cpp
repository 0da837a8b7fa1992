/*
 * Parses a whole text as a 32-bit integer, or gives nothing at all.
 */
#include "api/requests/DecimalText.h"

#include <charconv>

namespace api {

std::optional<std::int32_t> DecimalText::ParseInt32(std::string_view text) {
    // from_chars takes a leading minus but no plus, so the plus is removed by hand. "+-5" has to
    // be refused here, or the rest would parse as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty() || (text.front() == '-' && text.size() == 1)) return std::nullopt;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "12a" stops before the end and 2147483648 reports out of range; both are refused.
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

std::optional<std::int32_t> DecimalText::ParseInt32(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return ParseInt32(std::string_view(*text));
}

}  // namespace api
