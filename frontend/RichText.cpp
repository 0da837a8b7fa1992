/*
 * Turns label markup into a flat list of spans, each carrying its fully resolved style. Parse
 * scans from left to right, gathers characters in a pending buffer and hands what stands between
 * "<" and ">" to ReadTag. A known style tag first flushes the buffer under the style in force and
 * then changes the list of open tags, so no span mixes styles. Plain runs the same parser and
 * joins the spans, so both agree on what is markup.
 */
#include "frontend/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <utility>

namespace frontend {

namespace {

// The combined effect of the tags open at one moment, worked out afresh for each span.
struct Style {
    bool bold = false, italic = false, underline = false;
    std::optional<Rgba> color;
    float sizeScale = 1.0f;
    std::optional<float> size;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // UTF-8 bytes can be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Strips one matching pair of quotes; mismatched quotes stay. The size check keeps a lone quote
// from counting as both ends. The result points into the caller's text.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The whole text must be a number above 0 and at most 1000, so "12px", "-3" and "" give none. The
// test is written !(out > 0) so that NaN, which from_chars can read, fails as well.
std::optional<float> ParseNumber(std::string_view v) {
    float out = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc() || end != v.data() + v.size() || !(out > 0) || out > 1000) return std::nullopt;
    return out;
}

// One tag as read, also kept as the entry in Parse's list of open tags.
struct Tag {
    std::string name;
    bool closing = false;
    std::optional<Rgba> color;
    float sizeScale = 1.0f;
    std::optional<float> size;
};

}  // namespace

// Reads the inside of "<...>"; none when it is not markup we know, so it shows as text.
static std::optional<Tag> ReadTag(std::string_view body) {
    Tag t;
    t.closing = !body.empty() && body.front() == '/';
    const std::string_view inner = t.closing ? body.substr(1) : body;
    const std::size_t eq = inner.find('=');
    // Without "=" eq is npos, and substr then takes all of inner. Spaces are not trimmed, so "b "
    // is not a known name.
    t.name = Lower(inner.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : inner.substr(eq + 1);
    const bool hasValue = eq != std::string_view::npos;
    if (t.name == "br") return (!t.closing && !hasValue) ? std::optional<Tag>(t) : std::nullopt;
    if (t.name != "b" && t.name != "i" && t.name != "u" && t.name != "color" && t.name != "size") return std::nullopt;
    // A closing tag must be bare: "</color=red>" shows as written.
    if (t.closing) return hasValue ? std::nullopt : std::optional<Tag>(t);
    if (t.name == "b" || t.name == "i" || t.name == "u") return hasValue ? std::nullopt : std::optional<Tag>(t);
    if (t.name == "color") {
        t.color = RichText::ParseColor(value);
        return t.color ? std::optional<Tag>(t) : std::nullopt;
    }
    std::string_view v = Unquote(value);
    // Tested after unquoting, so a quoted percentage works too. "150%" gives sizeScale 1.5 and no
    // size; "24" gives size 24 and leaves sizeScale at 1.
    const bool percent = !v.empty() && v.back() == '%';
    if (percent) v.remove_suffix(1);
    const std::optional<float> n = ParseNumber(v);
    if (!n) return std::nullopt;
    if (percent) {
        t.sizeScale = *n / 100.0f;
    } else {
        t.size = *n;
    }
    return t;
}

std::optional<Rgba> RichText::ParseColor(std::string_view value) {
    value = Unquote(value);
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        std::uint32_t v = 0;
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        // from_chars stops at the first character that is not a hex digit, so the end is compared
        // as well: "#12G456" is refused.
        if (ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
        if (hex.size() == 6) return Hex(v);
        // The bytes are taken from the top down: #11223380 gives 0x11, 0x22, 0x33 and alpha 0x80.
        return Rgba{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                    static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    }
    static const std::pair<const char*, std::uint32_t> names[] = {
        {"black", 0x000000},  {"white", 0xFFFFFF},  {"red", 0xFF0000},    {"green", 0x00FF00}, {"blue", 0x0000FF},
        {"yellow", 0xFFFF00}, {"orange", 0xFFA500}, {"purple", 0xA020F0}, {"grey", 0x808080},  {"gray", 0x808080}};
    const std::string lower = Lower(value);
    for (const auto& [name, rgb] : names) {
        if (lower == name) return Hex(rgb);
    }
    return std::nullopt;
}

std::vector<TextSpan> RichText::Parse(std::string_view markup) {
    std::vector<TextSpan> spans;
    // Open tags, innermost last. A closing tag closes the most recent opening of its kind, even
    // when tags overlap ("<b>a<i>b</b>c</i>" keeps "c" italic), which is what authors mean.
    std::vector<Tag> open;
    std::string pending;

    // Walks from the outermost tag to the innermost, so the innermost colour or size wins. Sizes
    // replace each other and do not multiply: <size=50%> inside <size=24> gives scale 0.5 and no
    // absolute size.
    auto current = [&] {
        Style s;
        for (const Tag& t : open) {
            if (t.name == "b") s.bold = true;
            if (t.name == "i") s.italic = true;
            if (t.name == "u") s.underline = true;
            if (t.name == "color") s.color = t.color;
            if (t.name == "size") {
                s.size = t.size;
                s.sizeScale = t.sizeScale;
            }
        }
        return s;
    };
    // Has to run before the open list changes, because it styles the pending text with the tags
    // open now. An empty buffer adds no span, so "<b></b>" leaves nothing.
    auto flush = [&] {
        if (pending.empty()) return;
        const Style s = current();
        spans.push_back(TextSpan{std::move(pending), s.bold, s.italic, s.underline, s.color, s.sizeScale, s.size});
        // A moved-from string has an unspecified value, so it is cleared before reuse.
        pending.clear();
    };

    std::size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            pending.push_back(markup[i++]);
            continue;
        }
        const std::size_t close = markup.find('>', i + 1);
        // With no ">" left, nothing further can be a tag, and the rest is kept as text.
        if (close == std::string_view::npos) {
            pending.append(markup.substr(i));
            break;
        }
        std::optional<Tag> tag = ReadTag(markup.substr(i + 1, close - i - 1));
        // Only the "<" is consumed, so a real tag behind it is still found: in "a < b <i>c</i>"
        // the body " b <i" is rejected, and the scan goes on to read <i>.
        if (!tag) {
            pending.push_back(markup[i++]);
            continue;
        }
        i = close + 1;
        if (tag->name == "br") {
            // A line break stays inside the current span, as it changes no style.
            pending.push_back('\n');
            continue;
        }
        flush();
        if (!tag->closing) {
            open.push_back(*tag);
            continue;
        }
        // A stray closing tag is dropped.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (it->name == tag->name) {
                // A reverse iterator's base() lies one past its element, so std::next(it).base()
                // is the matched tag itself. Tags opened after it stay open.
                open.erase(std::next(it).base());
                break;
            }
        }
    }
    flush();
    return spans;
}

std::string RichText::Plain(std::string_view markup) {
    std::string out;
    for (const TextSpan& s : Parse(markup)) out += s.text;
    return out;
}

}  // namespace frontend
