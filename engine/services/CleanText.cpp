#include "engine/services/CleanText.h"

#include <cstdint>

#include "engine/services/Utf8.h"

namespace engine {

std::string CleanText::ValidUtf8(std::string_view text) {
    if (Utf8::IsValid(text)) return std::string(text);
    return Utf8::Encode(Utf8::Decode(text));
}

bool CleanText::NeedsCleaning(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // C1 controls arrive as U+0080..U+009F, encoded C2 80..C2 9F.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<std::uint8_t>(text[i + 1]) < 0xA0) return true;
    }
    return !Utf8::IsValid(text);
}

std::string CleanText::OneLine(std::string_view text) {
    if (!NeedsCleaning(text)) return std::string(text);
    const std::string valid = ValidUtf8(text);
    std::string out;
    out.reserve(valid.size() + 16);
    static const char* hex = "0123456789abcdef";
    auto escape = [&](unsigned v) {
        out += "\\x";
        out += hex[(v >> 4) & 0xF];
        out += hex[v & 0xF];
    };
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(valid[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else if (c == 0xC2 && i + 1 < valid.size() && static_cast<std::uint8_t>(valid[i + 1]) < 0xA0) {
            // A C1 control: a well-formed C2 80..9F pair, written as its code.
            escape(static_cast<std::uint8_t>(valid[i + 1]));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace engine
