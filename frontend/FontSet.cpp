/*
 * Loads four font files into memory and opens SDL_ttf fonts from those bytes as sizes and styles
 * are asked for. Open fills every face or fails as a whole; Get then caches one font per script,
 * weight, size and style. The static helpers let callers choose the arguments for Get from a code
 * point or a label's font name. The set must be destroyed before TTF_Quit, since its destructor
 * closes fonts.
 */
#include "frontend/FontSet.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>

namespace frontend {

namespace {

struct Candidate {
    const char* file;
    const char* systemPaths[2];
};

// [script][bold]; the system paths are the Debian packages listed in the deps script.
const Candidate kFaces[2][2] = {
    {{"NotoSans-Regular.ttf",
      {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
     {"NotoSans-Bold.ttf",
      {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}}},
    {{"NotoSansDevanagari-Regular.ttf",
      {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
       "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf"}},
     {"NotoSansDevanagari-Bold.ttf",
      {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf",
       "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf"}}},
};

// An empty file counts as a failure, so the search moves on to the next path. SDL allocates the
// buffer, hence the copy and SDL_free.
bool ReadFile(const std::filesystem::path& path, std::vector<char>& out) {
    std::size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (data == nullptr) return false;
    const char* bytes = static_cast<const char*>(data);
    out.assign(bytes, bytes + size);
    SDL_free(data);
    return !out.empty();
}

}  // namespace

std::unique_ptr<FontSet> FontSet::Open(const std::filesystem::path& fontDir, std::string& error) {
    std::unique_ptr<FontSet> set(new FontSet());
    for (int script = 0; script < 2; ++script) {
        for (int bold = 0; bold < 2; ++bold) {
            const Candidate& c = kFaces[script][bold];
            Face& face = set->faces_[script][bold];
            // Order is priority: the bundled folder first, then the two system paths, stopping at
            // the first file that can be read.
            std::vector<std::filesystem::path> tries{fontDir / c.file, c.systemPaths[0], c.systemPaths[1]};
            for (const auto& p : tries) {
                if (ReadFile(p, face.bytes)) {
                    face.path = p.string();
                    break;
                }
            }
            // Empty bytes mean that all three paths failed. One missing face fails the whole set,
            // so Get can index faces_ without checking.
            if (face.bytes.empty()) {
                error = "font " + std::string(c.file) + " not found in " + fontDir.string() +
                        " nor in the system fonts (install fonts-noto-core)";
                return nullptr;
            }
        }
    }
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    // SDL_ttf reports version 0.0.0 when it was built without HarfBuzz.
    set->shaped_ = major > 0;
    // Probe one face so a broken file fails here, with its name, not mid-frame.
    for (int script = 0; script < 2; ++script) {
        // Regular weights only; a bold face that cannot be parsed shows up later as a null from
        // Get.
        if (set->Get(static_cast<Script>(script), false, 32) == nullptr) {
            error = "font " + set->faces_[script][0].path + " could not be opened: " + TTF_GetError();
            return nullptr;
        }
    }
    return set;
}

FontSet::~FontSet() {
    // Runs before the members are destroyed, while the bytes the fonts read from still exist.
    for (auto& [key, font] : open_) TTF_CloseFont(font);
}

// The set owns the returned font, so callers must not close it. Null means it could not be opened;
// that result is not cached and the next call tries again.
TTF_Font* FontSet::Get(Script script, bool bold, int pixelSize, int styleBits) {
    // Clamped before the key is built, so sizes 2 and 4 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 600);
    // Style is part of the key because it is state on the TTF_Font: an italic request must not
    // alter the upright font others hold.
    const auto key = std::make_tuple(static_cast<int>(script), bold ? 1 : 0, pixelSize, styleBits);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    const Face& face = faces_[static_cast<int>(script)][bold ? 1 : 0];
    // Wraps the bytes without copying them, and SDL_ttf goes on reading them while the font is
    // open, so face.bytes must not change or move.
    SDL_RWops* rw = SDL_RWFromConstMem(face.bytes.data(), static_cast<int>(face.bytes.size()));
    // The 1 hands the stream to SDL_ttf, which closes it along with the font.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (font == nullptr) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(font, 1);
    TTF_SetFontStyle(font, styleBits);
    if (script == Script::Devanagari) {
        // Script tags are four-letter ISO 15924 codes; HarfBuzz picks its shaping rules by them.
        TTF_SetFontScriptName(font, "Deva");
    } else {
        TTF_SetFontScriptName(font, "Latn");
    }
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    open_.emplace(key, font);
    return font;
}

// U+0915 gives Devanagari and U+00E9 Latin, while the digit 5 gives no script, leaving the choice
// to the caller.
std::optional<Script> FontSet::ScriptOf(char32_t cp) {
    if ((cp >= 0x0900 && cp <= 0x097F) || (cp >= 0xA8E0 && cp <= 0xA8FF) || (cp >= 0x1CD0 && cp <= 0x1CFF)) {
        return Script::Devanagari;
    }
    // Joiners belong to the cluster they sit in.
    if (cp == 0x200C || cp == 0x200D) return std::nullopt;
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= 0x00C0 && cp <= 0x024F)) return Script::Latin;
    return std::nullopt;
}

bool FontSet::IsBoldName(std::string_view fontName) {
    std::string lower(fontName);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII names can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("bold") != std::string::npos || lower.find("black") != std::string::npos ||
           lower.find("heavy") != std::string::npos || lower.find("semibold") != std::string::npos;
}

bool FontSet::IsKrutidevName(std::string_view fontName) {
    std::string lower(fontName);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("krutidev") != std::string::npos;
}

}  // namespace frontend
