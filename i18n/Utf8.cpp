/*
 * Converts between UTF-8 bytes and code points without ever failing. Decode checks each sequence
 * in full before accepting it, and Append puts U+FFFD in place of values that UTF-8 cannot carry,
 * so Encode yields well-formed output for any input.
 */
#include "i18n/Utf8.h"

namespace i18n {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

}  // namespace

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size() + 2);  // room for the converter's padding
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80u) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t value = 0;
        // The smallest value that needs this length; anything lower is an overlong form. C0 80
        // gives 0, below 0x80, and is refused.
        char32_t minimum = 0;
        if ((lead & 0xE0u) == 0xC0u) {
            length = 2, value = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0u) == 0xE0u) {
            length = 3, value = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8u) == 0xF0u) {
            length = 4, value = lead & 0x07u, minimum = 0x10000;
        }
        // The length test comes first so that the loop never reads past the end. E0 A4 95 gives 0,
        // then 0x24, then 0x915.
        bool ok = length != 0 && i + length <= size;
        for (std::size_t k = 1; ok && k < length; ++k) {
            ok = IsContinuation(bytes[i + k]);
            value = (value << 6) | (bytes[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        ok = ok && value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        if (ok) {
            out.push_back(value);
            i += length;
        } else {
            out.push_back(kReplacement);
            // Stepping one byte, not the announced length, keeps valid text after a broken
            // sequence: E0 A4 41 gives two U+FFFD and then 'A'.
            ++i;
        }
    }
    return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacement;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    // Only a first guess: Devanagari takes three bytes per code point, so the string may still
    // grow.
    out.reserve(text.size() * 2);
    for (char32_t cp : text) {
        Append(out, cp);
    }
    return out;
}

}  // namespace i18n
