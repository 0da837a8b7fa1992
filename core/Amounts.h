#pragma once

#include <string>
#include <string_view>

namespace core {

// An amount as an Indian player reads it: the last three digits, then pairs ("5,00,000",
// "-12,345.50"). Text that is not a plain number (empty, "null", already grouped) is kept as it
// came, so a broken answer is shown, never invented.
inline std::string Grouped(std::string_view amount) {
    std::string_view sign;
    if (!amount.empty() && (amount.front() == '-' || amount.front() == '+')) {
        sign = amount.substr(0, 1);
        amount.remove_prefix(1);
    }
    const std::size_t point = amount.find('.');
    const std::string_view whole = amount.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : amount.substr(point);
    auto digits = [](std::string_view s) {
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    if (whole.empty() || !digits(whole) || (!fraction.empty() && !digits(fraction.substr(1))))
        return std::string(sign) + std::string(amount);
    std::string out(sign);
    const std::size_t n = whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += whole[i];
        // Digits still to come: a comma before the last three, then before every pair.
        const std::size_t left = n - i - 1;
        if (left >= 3 && (left - 3) % 2 == 0) out += ',';
    }
    out += fraction;
    return out;
}

}  // namespace core
