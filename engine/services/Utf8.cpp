/*
 * Converts between UTF-8 and code points and answers questions about length, validity and
 * visibility. Decode, Count and Prefix all step through Next, so they agree on what one character
 * is, even in malformed text. Append is the writing side, and Encode calls it per code point.
 * IsValid reads with the same ICU macro but stops at the first error, and both builds of
 * HasInvisible call it before looking at characters.
 */
#include "engine/services/Utf8.h"

#ifndef __EMSCRIPTEN__
#include <unicode/uchar.h>
#endif
#include <unicode/utf8.h>

#include <cstdint>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at i and the index after it; a malformed byte is U+FFFD and one byte long.
char32_t Next(std::string_view text, std::int32_t& i) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    const std::int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT may have skipped several bytes of a broken sequence, so the index is set back to one
    // past the start. The bytes E0 A4 followed by 'x' thus give U+FFFD, U+FFFD, 'x' rather than a
    // single replacement.
    if (c < 0) {
        i = start + 1;
        return kReplacement;
    }
    return static_cast<char32_t>(c);
}

}  // namespace

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size() + 2);  // room for a converter's padding
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(text.size());) out.push_back(Next(text, i));
    return out;
}

void Utf8::Append(std::string& out, char32_t codePoint) {
    UChar32 c = static_cast<UChar32>(codePoint);
    // U8_APPEND_UNSAFE checks nothing, so bad values must be replaced first. The range test uses
    // the unsigned codePoint, because a huge value could turn negative in c and slip past an upper
    // bound.
    if (codePoint > 0x10FFFF || U_IS_SURROGATE(c)) c = kReplacement;
    std::uint8_t buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, c);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) Append(out, c);
    return out;
}

std::size_t Utf8::Count(std::string_view text) {
    std::size_t count = 0;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(text.size()); ++count) Next(text, i);
    return count;
}

// The index stops on a character boundary: for 'a', E0 A4 85, 'b' and a count of 2 it reaches 1 +
// 3 = 4 bytes. A count past the end gives the whole text.
std::string_view Utf8::Prefix(std::string_view text, std::size_t count) {
    std::int32_t i = 0;
    for (std::size_t n = 0; n < count && i < static_cast<std::int32_t>(text.size()); ++n) Next(text, i);
    return text.substr(0, static_cast<std::size_t>(i));
}

std::string_view Utf8::ClipBytes(std::string_view text, std::size_t maxBytes) {
    // Beyond sparing work, this guarantees that bytes[cut] below exists. With 'a', E0 A4 85 and
    // maxBytes 3, byte 3 is a trail byte, so the cut moves back to 1 and only 'a' remains.
    if (text.size() <= maxBytes) return text;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto cut = static_cast<std::int32_t>(maxBytes);
    // Moves back to the start of a sequence that the cut falls in.
    U8_SET_CP_START(bytes, 0, cut);
    return text.substr(0, static_cast<std::size_t>(cut));
}

bool Utf8::IsValid(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
}  // namespace engine
// engine/services/web/dates.js: the browser's own Unicode categories (the page carries no ICU data).
extern "C" int vandrel_text_invisible(const char* utf8, int length);
namespace engine {

bool Utf8::HasInvisible(std::string_view text) {
    if (!IsValid(text)) return true;
    if (text.find('\0') != std::string_view::npos) return true;  // a control character, and the page's end of text
    return vandrel_text_invisible(text.data(), static_cast<int>(text.size())) != 0;
}
#else
bool Utf8::HasInvisible(std::string_view text) {
    // Must come before Decode, which would turn malformed bytes into U+FFFD, a visible symbol that
    // the switch lets through.
    if (!IsValid(text)) return true;
    for (const char32_t c : Decode(text)) {
        // Space separators are not listed, so ordinary spaces pass, while tabs and line feeds
        // count as control characters.
        switch (u_charType(static_cast<UChar32>(c))) {
            case U_CONTROL_CHAR:
            case U_FORMAT_CHAR:
            case U_LINE_SEPARATOR:
            case U_PARAGRAPH_SEPARATOR:
            case U_UNASSIGNED:
            case U_PRIVATE_USE_CHAR:
            case U_SURROGATE:
                return true;
            default:
                break;
        }
    }
    return false;
}
#endif

}  // namespace engine
