#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/Theme.h"

namespace frontend {

// One stretch of a label's text with the look its markup gives it.
struct TextSpan {
    std::string text;  // UTF-8, markup removed; "\n" breaks the line
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<Rgba> color;  // from <color=...>; none = the label's colour
    float sizeScale = 1.0f;     // from <size=...>, relative to the label's size
    std::optional<float> size;  // absolute <size=N>, in the label's units
};

// The rich-text markup the screens write in labels: <b>, <i>, <u>, <color=#RRGGBB[AA]> or a
// colour name, <size=N> or <size=N%>, <br>, each closed by its </tag>. Anything else that looks
// like a tag is shown as written, so a stray "<" in a server text never vanishes.
class RichText {
public:
    static std::vector<TextSpan> Parse(std::string_view markup);
    // The text a reader sees, markup removed.
    static std::string Plain(std::string_view markup);
    static std::optional<Rgba> ParseColor(std::string_view value);
};

}  // namespace frontend
