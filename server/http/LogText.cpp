/*
 * Turns a value into text for one log line, byte by byte in a single pass.
 */
#include "server/http/LogText.h"

namespace vserver {

std::string LogText(std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        // A negative char would shift to a negative index into hex; as unsigned, 0x0A gives \x0a.
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(ch);
        } else {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace vserver
