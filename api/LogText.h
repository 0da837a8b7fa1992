#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace api {

// Answer bodies go to the log; a 10,000-row list must not flood it.
class LogText {
public:
    static constexpr std::size_t maxBodyBytes = 4096;

    // The text itself when it fits; otherwise its first maxBodyBytes bytes,
    // cut back to a whole UTF-8 character, followed by "…".
    static std::string Clip(std::string_view text);
};

}  // namespace api
