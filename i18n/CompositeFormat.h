#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace i18n {

// "{0}", "{1}", ... filled with arguments; "{{" and "}}" are literal braces.
// A placeholder past the last argument and a lone brace are kept as written,
// so a translator's slip shows on screen instead of taking the screen down.
class CompositeFormat {
public:
    static std::string Format(std::string_view format, const std::vector<std::string>& args);
};

}  // namespace i18n
