#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 for the whole system, on ICU's macros. Decoding never stops on odd input (a server, a
// pipe, a paste): each byte that does not start a well-formed sequence reads as U+FFFD.
// Overlong forms, surrogates and values past U+10FFFF are not well formed.
class Utf8 {
public:
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
    // A surrogate or a value past U+10FFFF is written as U+FFFD.
    static void Append(std::string& out, char32_t codePoint);

    // Characters (code points); a malformed byte counts as one.
    static std::size_t Count(std::string_view text);
    // The first `count` characters.
    static std::string_view Prefix(std::string_view text, std::size_t count);
    // At most maxBytes bytes, never ending inside a multi-byte sequence.
    static std::string_view ClipBytes(std::string_view text, std::size_t maxBytes);
    // Every byte belongs to a well-formed sequence.
    static bool IsValid(std::string_view text);
    // A character that shows nothing or steers the text (controls, format characters such as
    // zero-width joiners and direction overrides, separators, unassigned or private ones, or a
    // malformed byte): what lets one name pass for another.
    static bool HasInvisible(std::string_view text);
};

}  // namespace engine
