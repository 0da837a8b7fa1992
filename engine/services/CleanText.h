#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text from outside (answer bodies, names, errors) made safe for a line-based reader.
class CleanText {
public:
    // Every malformed UTF-8 sequence (stray continuation, overlong form, surrogate, past
    // U+10FFFF, cut short) becomes U+FFFD; valid text comes back unchanged.
    static std::string ValidUtf8(std::string_view text);
    // One line: control characters (C0, DEL and the C1 range) written as \n, \r, \t or \xHH,
    // so a value can neither end the line nor steer a terminal; a backslash stays as it is.
    static std::string OneLine(std::string_view text);
    static bool NeedsCleaning(std::string_view text);
};

}  // namespace engine
