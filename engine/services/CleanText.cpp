/*
 * Repairs malformed UTF-8 and escapes control characters. SequenceAt judges one sequence at a time
 * and drives both the repair in ValidUtf8 and the scan in NeedsCleaning. OneLine returns a plain
 * copy when the scan finds nothing; otherwise it repairs first, so its escaping loop can rely on
 * well-formed input.
 */
#include "engine/services/CleanText.h"

#include <cstdint>

namespace engine {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at text[i], or 0 when it is malformed.
std::size_t SequenceAt(std::string_view text, std::size_t i) {
    // Callers pass i below text.size(), since the lead byte is read before any length check.
    const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(text[i + k]); };
    const std::uint8_t lead = b(0);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) lo = 0xA0;   // overlong
        if (lead == 0xED) hi = 0x9F;   // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) lo = 0x90;   // overlong
        if (lead == 0xF4) hi = 0x8F;   // past U+10FFFF
    } else {
        return 0;
    }
    // The length check comes before the later bytes are looked at, so a sequence cut off at the
    // end is not read past the text.
    if (i + n > text.size()) return 0;
    if (b(1) < lo || b(1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
    }
    return n;
}

}  // namespace

std::string CleanText::ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = SequenceAt(text, i);
        // Skipping a single byte lets the next valid character be found: E2 82 41 gives two
        // replacements and then 'A'.
        if (n == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

bool CleanText::NeedsCleaning(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::uint8_t c = static_cast<std::uint8_t>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        const std::size_t n = SequenceAt(text, i);
        if (n == 0) return true;
        // C1 controls arrive as U+0080..U+009F, encoded C2 80..C2 9F.
        if (n == 2 && c == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0) return true;
        i += n;
    }
    return false;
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
        const std::uint8_t c = static_cast<std::uint8_t>(valid[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else if (c == 0xC2 && i + 1 < valid.size() && static_cast<std::uint8_t>(valid[i + 1]) < 0xA0) {
            // After ValidUtf8 a C2 byte is always a lead, so the following byte belongs to it; C2
            // 85 is written as \x85 and both bytes are consumed.
            escape(static_cast<std::uint8_t>(valid[i + 1]));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace engine
