/*
 * Fills numbered placeholders in one pass from left to right; inserted arguments are not scanned
 * again, so braces inside them stay as they are.
 */
#include "i18n/CompositeFormat.h"

namespace i18n {

std::string CompositeFormat::Format(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so {{0}} gives {0} and not the first
        // argument.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            i += 2;
            continue;
        }
        if (c == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            bool digits = false;
            // At most nine digits are read, which keeps index from overflowing; a longer number
            // then meets a digit where } is needed and stays as written.
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && j - i < 10) {
                index = index * 10 + static_cast<std::size_t>(format[j] - '0');
                digits = true;
                ++j;
            }
            if (digits && j < format.size() && format[j] == '}' && index < args.size()) {
                out += args[index];
                i = j + 1;
                continue;
            }
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace i18n
