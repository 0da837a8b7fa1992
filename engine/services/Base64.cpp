/*
 * Converts between bytes and Base64 text with OpenSSL's block functions, which work in groups of
 * three bytes and four characters. Decode therefore checks the text itself, restores omitted
 * padding and trims the bytes that the padding produced.
 */
#include "engine/services/Base64.h"

#include <openssl/evp.h>

namespace engine {

namespace {

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    // Four characters for each started group of three, plus one for the terminating zero that
    // EVP_EncodeBlock writes; the resize drops it. Five bytes need (5 + 2) / 3 * 4 + 1 = 9, of
    // which 8 are kept.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::string Base64::Encode(std::string_view bytes) {
    return Encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    std::size_t end = text.size();
    int padding = 0;
    while (end > 0 && text[end - 1] == '=' && padding < 2) {
        --end;
        ++padding;
    }
    if (padding > 0 && text.size() % 4 != 0) return std::nullopt;
    // One character left over carries just six bits, too few for a byte.
    if (end % 4 == 1) return std::nullopt;
    // OpenSSL would skip blanks at the ends; here anything outside the alphabet is refused.
    for (std::size_t i = 0; i < end; ++i) {
        if (!InAlphabet(text[i])) return std::nullopt;
    }
    std::string padded(text.substr(0, end));
    // "TWE" has end 3, so missing is 1: "TWE=" decodes to three bytes and the resize keeps two.
    const std::size_t missing = (4 - end % 4) % 4;
    padded.append(missing, '=');

    std::vector<std::uint8_t> out(padded.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(padded.data()),
                                        static_cast<int>(padded.size()));
    if (decoded < 0) return std::nullopt;
    // The block decoder counts the padding as zero bytes.
    out.resize(static_cast<std::size_t>(decoded) - missing);
    return out;
}

}  // namespace engine
