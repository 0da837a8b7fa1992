#pragma once

#include <string>
#include <string_view>

namespace vserver {

// Secrets come from OpenSSL's CSPRNG, never from the game's seedable source.
class Crypto {
public:
    static std::string RandomToken();            // 64 hex characters
    static std::string RandomDigits(int count);  // uniform decimal digits
    static std::string Sha256Hex(std::string_view text);
    static std::string HmacSha256Hex(std::string_view key, std::string_view text);
    // `count` decimal digits derived from the key and the text: the same inputs, the same digits.
    static std::string DerivedDigits(std::string_view key, std::string_view text, int count);
    static bool EqualConstantTime(std::string_view a, std::string_view b);
};

}  // namespace vserver
