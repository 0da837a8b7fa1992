/*
 * Turns OpenSSL's random bytes, SHA-256 and HMAC into text the rest of the server can store and
 * compare. Binary results pass through one hex helper, and a failing OpenSSL call throws instead
 * of returning a partial value. The random functions differ on each call, while the derived digits
 * depend on their inputs alone.
 */
#include "server/game/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace vserver {

namespace {
void Fill(unsigned char* bytes, int count) {
    if (RAND_bytes(bytes, count) != 1) throw std::runtime_error("RAND_bytes failed");
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}
}  // namespace

std::string Crypto::RandomToken() {
    unsigned char bytes[32];
    Fill(bytes, sizeof bytes);
    return Hex(bytes, sizeof bytes);
}

// Without the rejection, 256 byte values would give 0..5 26 chances each and 6..9 only 25. A count
// of zero or less gives an empty string.
std::string Crypto::RandomDigits(int count) {
    std::string out;
    while (static_cast<int>(out.size()) < count) {
        unsigned char byte = 0;
        Fill(&byte, 1);
        // Reject 250..255 so every digit is equally likely.
        if (byte < 250) out.push_back(static_cast<char>('0' + byte % 10));
    }
    return out;
}

std::string Crypto::Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return Hex(digest, size);
}

std::string Crypto::HmacSha256Hex(std::string_view key, std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &size)) {
        throw std::runtime_error("HMAC-SHA-256 failed");
    }
    return Hex(digest, size);
}

// Each block is the HMAC of the text plus "#0", "#1" and so on, giving at most 32 digits. Byte 1f
// (31) yields '1'; fb (251) is skipped. Changing the suffix or the skipping changes all digits
// derived so far.
std::string Crypto::DerivedDigits(std::string_view key, std::string_view text, int count) {
    std::string out;
    for (int block = 0; static_cast<int>(out.size()) < count; ++block) {
        std::string mac = HmacSha256Hex(key, std::string(text) + "#" + std::to_string(block));
        for (std::size_t i = 0; i + 1 < mac.size() && static_cast<int>(out.size()) < count; i += 2) {
            int byte = std::stoi(mac.substr(i, 2), nullptr, 16);
            if (byte < 250) out.push_back(static_cast<char>('0' + byte % 10));
        }
    }
    return out;
}

bool Crypto::EqualConstantTime(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same number of bytes from both sides, so unequal lengths must end
    // here.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vserver
