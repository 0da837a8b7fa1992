#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vserver {

class Base64 {
public:
    // Standard alphabet with padding; nullopt on any other character or a bad length.
    // A space is read as '+', since an unencoded '+' in a form body arrives as a space.
    static std::optional<std::string> Decode(std::string_view text);
    static std::string Encode(std::string_view bytes);
};

}  // namespace vserver
