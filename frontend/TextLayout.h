#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/FontSet.h"
#include "frontend/Theme.h"

namespace frontend {

enum class HorizontalAlign { Left, Center, Right };

struct TextStyle {
    float pixelSize = 40;    // the label's size, already in window pixels
    float unitScale = 1.0f;  // window pixels per reference unit, for absolute <size=N>
    bool bold = false;
    Rgba color{255, 255, 255, 255};
    float lineSpacing = 1.0f;  // multiple of the font's own line height
    float lineGap = 0;         // pixels added between lines on top of that
    bool rich = true;          // false: markup is shown as written
    HorizontalAlign align = HorizontalAlign::Left;
};

// A stretch of one line drawn with one font and colour; positions in pixels from the block's
// top left corner.
struct TextRun {
    std::string text;
    Script script = Script::Latin;
    bool bold = false;
    int styleBits = 0;
    int pixelSize = 0;
    Rgba color;
    float x = 0, y = 0;
    int width = 0, height = 0;
};

struct TextBlock {
    std::vector<TextRun> runs;
    float width = 0;   // the widest line
    float height = 0;  // all lines with their spacing
    int lines = 0;
    std::uint64_t key = 0;  // set by a cache: equal keys, equal blocks
};

// Lays a label's rich text out in lines: splits it by script so each run is shaped with the
// right family, wraps at spaces (and inside a word only when the word alone is too wide, never
// inside a Devanagari cluster), and aligns each line.
class TextLayout {
public:
    // `wrapWidth` <= 0 lays every line out on its own length.
    static TextBlock Layout(FontSet& fonts, std::string_view markup, const TextStyle& style, float wrapWidth);

    // Splits UTF-8 into code points; malformed bytes read as U+FFFD.
    static std::u32string Decode(std::string_view utf8);
    static std::string Encode(std::u32string_view text);
    // Whether a line may break before code point i of `text` when a word must be cut.
    static bool ClusterBoundary(std::u32string_view text, std::size_t i);
};

}  // namespace frontend
