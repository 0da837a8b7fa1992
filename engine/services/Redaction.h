#pragma once

#include <string>
#include <string_view>

namespace engine {

// What a log line must never carry. Applied by the log itself to every
// line, so that no caller can forget it:
// - the value of every JSON key named "token", "authorization", "deviceSecret", "Answer" (a quiz
//   question's right option), "otp" or "password" (any case);
// - whatever follows an "Authorization" header name up to the end of its line;
// - the stored token's exact bytes, wherever they stand.
class Redaction {
public:
    static constexpr std::string_view kMask = "***";

    static std::string Apply(std::string_view line, std::string_view storedToken = {});
};

}  // namespace engine
