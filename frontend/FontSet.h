#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace frontend {

enum class Script { Latin, Devanagari };

// The game's two type families (Latin and Devanagari, each regular and bold), opened at any
// pixel size on demand. Devanagari faces are shaped by HarfBuzz with the script set, so
// conjuncts and vowel signs come out joined. Needs TTF_Init before Open.
class FontSet {
public:
    // Looks in `fontDir` first, then in Debian's font folders. Null with `error` naming what is
    // missing when a face cannot be found or opened.
    static std::unique_ptr<FontSet> Open(const std::filesystem::path& fontDir, std::string& error);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Style bits as in SDL_ttf (italic, underline); sizes are clamped to a sane range.
    TTF_Font* Get(Script script, bool bold, int pixelSize, int styleBits = 0);

    // Which family draws a code point; neutral ones (spaces, digits, punctuation) are `std::nullopt`.
    static std::optional<Script> ScriptOf(char32_t codepoint);
    // Whether `bold` is meant by a label's font name ("Bold", "NotoSans-Bold", ...).
    static bool IsBoldName(std::string_view fontName);
    // Whether a label's font name means Krutidev-encoded text ("Krutidev", "KrutiDev010", ...).
    static bool IsKrutidevName(std::string_view fontName);

    bool Shaped() const { return shaped_; }

private:
    FontSet() = default;
    struct Face {
        std::vector<char> bytes;
        std::string path;
    };
    Face faces_[2][2];  // [script][bold]
    std::map<std::tuple<int, int, int, int>, TTF_Font*> open_;
    bool shaped_ = false;
};

}  // namespace frontend
