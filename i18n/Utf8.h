#pragma once

#include <string>
#include <string_view>

namespace i18n {

// UTF-8 <-> code points. Malformed bytes decode as U+FFFD, one per bad byte,
// so odd input from a server or a pipe never stops a conversion.
class Utf8 {
public:
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
    static void Append(std::string& out, char32_t codePoint);
};

}  // namespace i18n
