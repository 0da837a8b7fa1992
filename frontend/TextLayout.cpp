/*
 * Turns markup into runs with pixel positions. The text is first cut into atoms, each a word, a
 * space or a break in one look, and their widths are measured. Atoms are then dealt out to lines,
 * with words that don't fit moved down or cut. Last, each line's atoms are joined back into the
 * longest runs of one look, set on a common baseline and shifted for alignment. Nothing is kept
 * between calls, so the result depends on the arguments and the fonts alone.
 */
#include "frontend/TextLayout.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/services/Utf8.h"
#include "frontend/RichText.h"

namespace frontend {

namespace {

enum class AtomKind { Word, Space, Newline };

// The unit that line breaking moves about. `width` is in pixels and stays 0 for a Newline; it
// holds for the whole `text`, so a piece cut from an atom has to be measured again.
struct Atom {
    std::u32string text;
    AtomKind kind = AtomKind::Word;
    Script script = Script::Latin;
    bool bold = false;
    int styleBits = 0;
    int pixelSize = 0;
    Rgba color;
    int width = 0;
};

// Ignores `kind` on purpose: Layout relies on that to join words and the spaces between them into
// one run, while Atomise compares the kind itself.
bool SameLook(const Atom& a, const Atom& b) {
    return a.script == b.script && a.bold == b.bold && a.styleBits == b.styleBits && a.pixelSize == b.pixelSize &&
           a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

// Code points that attach to the one before them: combining accents, Devanagari signs and vowel
// marks (the virama 0x094D among them), the zero-width joiners and the variation selectors.
bool IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x093C) ||
           (c >= 0x093E && c <= 0x094F) || (c >= 0x0951 && c <= 0x0957) || (c >= 0x0962 && c <= 0x0963) ||
           c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

// Gives 0 when there is no font or the measuring fails, so such text takes no room on the line
// instead of stopping the layout.
int Measure(FontSet& fonts, const Atom& a, std::u32string_view text) {
    TTF_Font* font = fonts.Get(a.script, a.bold, a.pixelSize, a.styleBits);
    if (font == nullptr || text.empty()) return 0;
    int w = 0, h = 0;
    const std::string utf8 = TextLayout::Encode(text);
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Splits the parsed spans into words, spaces and breaks, each of one script and look.
std::vector<Atom> Atomise(FontSet& fonts, const std::vector<TextSpan>& spans, const TextStyle& style) {
    std::vector<Atom> atoms;
    // Neutral characters (digits, punctuation) follow the script around them, so "१२ अंक" or
    // "500 सिक्के" stays one shaped run; before any letter they take the first script ahead.
    std::optional<Script> current;
    // Looks for the first character with a script of its own, in the rest of this span and then in
    // the spans after it, so a number in one span can follow the letters of the next. Latin when
    // there is none.
    auto firstStrong = [&](std::size_t spanIndex, const std::u32string& rest) -> Script {
        for (char32_t c : rest) {
            if (auto s = FontSet::ScriptOf(c)) return *s;
        }
        for (std::size_t k = spanIndex + 1; k < spans.size(); ++k) {
            for (char32_t c : TextLayout::Decode(spans[k].text)) {
                if (auto s = FontSet::ScriptOf(c)) return *s;
            }
        }
        return Script::Latin;
    };

    for (std::size_t si = 0; si < spans.size(); ++si) {
        const TextSpan& span = spans[si];
        const std::u32string text = TextLayout::Decode(span.text);
        const float unitPixels = style.pixelSize;
        float px = unitPixels * span.sizeScale;
        // An absolute size replaces the relative one rather than combining with it: size 30 at a
        // unitScale of 1.5 gives 45 pixels whatever sizeScale says.
        if (span.size) px = *span.size * style.unitScale;
        Rgba color = span.color.value_or(style.color);
        // The label's alpha still applies to a span with its own colour, so fading the label fades
        // all of it: 128 over 128 gives 128 * 128 / 255 = 64. Without a span colour the label's
        // alpha is already in `color`.
        if (span.color) color.a = static_cast<std::uint8_t>(color.a * style.color.a / 255);
        const int bits = (span.italic ? TTF_STYLE_ITALIC : 0) | (span.underline ? TTF_STYLE_UNDERLINE : 0);

        for (std::size_t i = 0; i < text.size(); ++i) {
            const char32_t c = text[i];
            AtomKind kind = c == U'\n'                  ? AtomKind::Newline
                            : (c == U' ' || c == U'\t') ? AtomKind::Space
                                                        : AtomKind::Word;
            Script script;
            if (auto strong = FontSet::ScriptOf(c)) {
                script = *strong;
                current = script;
            } else {
                script = current ? *current : firstStrong(si, text.substr(i));
            }
            Atom probe;
            probe.kind = kind;
            probe.script = script;
            probe.bold = span.bold || style.bold;
            probe.styleBits = bits;
            probe.pixelSize = std::max(1, static_cast<int>(std::lround(px)));
            probe.color = color;
            // Newlines are never joined, since each one has to open a line of its own.
            const bool extend = !atoms.empty() && kind != AtomKind::Newline && atoms.back().kind == kind &&
                                SameLook(atoms.back(), probe);
            if (extend) {
                atoms.back().text.push_back(c == U'\t' ? U' ' : c);
            } else {
                probe.text.push_back(c == U'\t' ? U' ' : c);
                atoms.push_back(std::move(probe));
            }
        }
    }
    // Measured only once the atoms are complete, because shaping and kerning make a word's width
    // differ from the sum of its characters.
    for (Atom& a : atoms) {
        if (a.kind != AtomKind::Newline) a.width = Measure(fonts, a, a.text);
    }
    return atoms;
}

}  // namespace

std::u32string TextLayout::Decode(std::string_view s) { return engine::Utf8::Decode(s); }

std::string TextLayout::Encode(std::u32string_view text) { return engine::Utf8::Encode(text); }

bool TextLayout::ClusterBoundary(std::u32string_view text, std::size_t i) {
    // The end of the text counts as a boundary, which lets the cutting loop in Layout take all
    // that is left.
    if (i == 0 || i >= text.size()) return true;
    if (IsCombining(text[i])) return false;
    // A virama joins the next consonant into a conjunct.
    if (text[i - 1] == 0x094D || text[i - 1] == 0x200D) return false;
    return true;
}

// A `wrapWidth` of 0 or less leaves newlines as the only breaks. Text without any atoms still
// gives one line, with a height but no runs.
TextBlock TextLayout::Layout(FontSet& fonts, std::string_view markup, const TextStyle& style, float wrapWidth) {
    std::vector<TextSpan> spans;
    if (style.rich) {
        spans = RichText::Parse(markup);
    } else {
        spans.emplace_back();
        spans.back().text = std::string(markup);
    }
    std::vector<Atom> atoms = Atomise(fonts, spans, style);
    const bool wrap = wrapWidth > 0;
    std::vector<std::vector<Atom>> lines(1);
    float x = 0;
    // True while the current line was opened by wrapping. Spaces at its start are then dropped,
    // whereas those after a written newline are kept as an indent.
    bool wrappedStart = false;

    auto trimTrailing = [](std::vector<Atom>& line) {
        while (!line.empty() && line.back().kind == AtomKind::Space) line.pop_back();
    };
    auto newLine = [&](bool byWrap) {
        if (byWrap) trimTrailing(lines.back());
        lines.emplace_back();
        x = 0;
        wrappedStart = byWrap;
    };

    for (std::size_t i = 0; i < atoms.size();) {
        Atom& a = atoms[i];
        if (a.kind == AtomKind::Newline) {
            newLine(false);
            ++i;
            continue;
        }
        if (a.kind == AtomKind::Space) {
            // A space never wraps by itself, even past the edge; it only pushes `x` on, so the
            // next word is the one to move down.
            if (!(wrappedStart && lines.back().empty())) {
                lines.back().push_back(a);
                x += static_cast<float>(a.width);
            }
            ++i;
            continue;
        }
        std::size_t end = i;
        float wordWidth = 0;
        // Neighbouring word atoms differ in look or script but have no space between them, so they
        // are measured and wrapped as one word, such as one with a bold half.
        while (end < atoms.size() && atoms[end].kind == AtomKind::Word)
            wordWidth += static_cast<float>(atoms[end++].width);
        // With a width of 100, `x` at 70 and a word of 40, 110 is too much and the word moves
        // down. At `x` 0 a new line would gain nothing and leave an empty one behind.
        if (wrap && x > 0 && x + wordWidth > wrapWidth) newLine(true);
        if (!wrap || wordWidth <= wrapWidth) {
            for (std::size_t k = i; k < end; ++k) lines.back().push_back(atoms[k]);
            x += wordWidth;
            i = end;
            continue;
        }
        // The word alone is wider than the box: cut it at cluster boundaries.
        for (std::size_t k = i; k < end; ++k) {
            Atom rest = atoms[k];
            while (!rest.text.empty()) {
                std::size_t take = 0;
                // Finds the longest piece that ends on a cluster boundary and still fits after
                // what is already on the line.
                for (std::size_t n = 1; n <= rest.text.size(); ++n) {
                    if (!ClusterBoundary(rest.text, n)) continue;
                    if (x + static_cast<float>(Measure(fonts, rest, std::u32string_view(rest.text).substr(0, n))) >
                        wrapWidth)
                        break;
                    take = n;
                }
                // Nothing fits in the room left, so the same text is tried again on a fresh line.
                // There `x` is 0, so this can't repeat endlessly.
                if (take == 0 && x > 0) {
                    newLine(true);
                    continue;
                }
                // Even the first cluster is wider than an empty line. It is placed whole anyway,
                // as the loop would otherwise never get shorter text.
                if (take == 0) {
                    take = 1;
                    while (take < rest.text.size() && !ClusterBoundary(rest.text, take)) ++take;
                }
                Atom piece = rest;
                piece.text = rest.text.substr(0, take);
                piece.width = Measure(fonts, piece, piece.text);
                rest.text.erase(0, take);
                lines.back().push_back(piece);
                x += static_cast<float>(piece.width);
                // No break after the last piece, so the word's next atom or the text behind it
                // carries on along the same line.
                if (!rest.text.empty()) newLine(true);
            }
        }
        i = end;
    }

    TextBlock block;
    // The label's own font sets the least height and ascent of each line, which is what gives an
    // empty line its height.
    TTF_Font* baseFont =
        fonts.Get(Script::Latin, style.bold, std::max(1, static_cast<int>(std::lround(style.pixelSize))));
    const int baseSkip = baseFont ? TTF_FontLineSkip(baseFont) : static_cast<int>(style.pixelSize * 1.3f);
    const int baseAscent = baseFont ? TTF_FontAscent(baseFont) : static_cast<int>(style.pixelSize);
    float top = 0;
    std::vector<float> lineWidths;
    std::vector<std::size_t> lineStarts;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        std::vector<Atom>& line = lines[li];
        trimTrailing(line);
        int skip = baseSkip, ascent = baseAscent;
        for (const Atom& a : line) {
            if (TTF_Font* f = fonts.Get(a.script, a.bold, a.pixelSize, a.styleBits)) {
                skip = std::max(skip, TTF_FontLineSkip(f));
                ascent = std::max(ascent, TTF_FontAscent(f));
            }
        }
        // An empty line adds no runs, so its start equals that of the next line and the alignment
        // loop below passes over it.
        lineStarts.push_back(block.runs.size());
        float lx = 0;
        for (std::size_t k = 0; k < line.size();) {
            Atom merged = line[k];
            std::size_t m = k + 1;
            while (m < line.size() && SameLook(merged, line[m])) merged.text += line[m++].text;
            TTF_Font* f = fonts.Get(merged.script, merged.bold, merged.pixelSize, merged.styleBits);
            TextRun run;
            run.text = Encode(merged.text);
            run.script = merged.script;
            run.bold = merged.bold;
            run.styleBits = merged.styleBits;
            run.pixelSize = merged.pixelSize;
            run.color = merged.color;
            // Measured anew, since joined text can be narrower or wider than its atoms were apart.
            // Alignment uses these widths, not the `x` from wrapping.
            run.width = Measure(fonts, merged, merged.text);
            run.height = f ? TTF_FontHeight(f) : merged.pixelSize;
            run.x = lx;
            // Puts all fonts on one baseline: a run with an ascent of 30 in a line with an ascent
            // of 40 starts 10 pixels lower.
            run.y = top + static_cast<float>(ascent - (f ? TTF_FontAscent(f) : ascent));
            lx += static_cast<float>(run.width);
            block.runs.push_back(std::move(run));
            k = m;
        }
        lineWidths.push_back(lx);
        block.width = std::max(block.width, lx);
        const bool last = li + 1 == lines.size();
        block.height = top + static_cast<float>(skip);
        // Spacing applies between lines only. Two lines of 50 pixels at a lineSpacing of 1.5 put
        // the second at 75 and make the block 125 high. The minimum of 1 keeps lines moving down
        // even with a negative gap.
        if (!last) top += std::max(1.0f, static_cast<float>(skip) * std::max(0.0f, style.lineSpacing) + style.lineGap);
    }
    block.lines = static_cast<int>(lines.size());
    const float factor = style.align == HorizontalAlign::Center  ? 0.5f
                         : style.align == HorizontalAlign::Right ? 1.0f
                                                                 : 0.0f;
    for (std::size_t li = 0; li < lineStarts.size(); ++li) {
        const std::size_t end = li + 1 < lineStarts.size() ? lineStarts[li + 1] : block.runs.size();
        // Lines are aligned within the widest line, not within `wrapWidth`, so placing the block
        // in its box is left to the caller. Rounding down keeps whole pixels: 99 spare pixels
        // centred give 49.
        const float shift = std::floor((block.width - lineWidths[li]) * factor);
        for (std::size_t r = lineStarts[li]; r < end; ++r) block.runs[r].x += shift;
    }
    return block;
}

}  // namespace frontend
