#include "i18n/QuickKrutidevToUnicode.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "engine/services/Utf8.h"
#include "i18n/QuickUnicodeToKrutidev.h"

namespace i18n {

namespace {

constexpr char32_t kShortI = 0x093F;
constexpr char32_t kVirama = 0x094D;
constexpr char32_t kRephMark = U'Z';
constexpr char32_t kShortIMark = U'f';

struct Glyph {
    std::u32string_view krutidev;
    std::u32string_view unicode;
};

// Glyphs by their first code point, longest first, so "Fk" (थ) wins over "F" (थ्) + "k" (ा).
class GlyphTable {
public:
    GlyphTable() {
        const auto& from = QuickUnicodeToKrutidev::array_two;
        const auto& to = QuickUnicodeToKrutidev::array_one;
        // Where several entries give the same Krutidev, the last one is the plain letter (क after
        // क़, र after ऱ); the exceptions are the quotes and "µ", whose twins are the common ones.
        std::unordered_map<std::u32string_view, std::u32string_view> inverse;
        for (std::size_t k = 0; k < QuickUnicodeToKrutidev::kEntryCount; ++k) {
            if (to[k] == U"\x00B5") {
                continue;
            }
            inverse[from[k]] = to[k];
        }
        // Straight quotes are what the forward conversion pairs up; curly ones share their codes.
        inverse[U"^"] = U"'";
        inverse[U"*"] = U"'";
        inverse[U"\x00DF"] = U"\"";
        inverse[U"\x00DE"] = U"\"";
        // The table writes चै as च + ौ would be written; चौ is the more common of the two.
        inverse[U"pkS"] = U"\x091A\x094C";
        for (const auto& [krutidev, unicode] : inverse) {
            Bucket(krutidev.front()).push_back(Glyph{krutidev, unicode});
        }
        auto longestFirst = [](const Glyph& a, const Glyph& b) { return a.krutidev.size() > b.krutidev.size(); };
        for (auto& bucket : latin_) std::sort(bucket.begin(), bucket.end(), longestFirst);
        for (auto& [first, bucket] : others_) std::sort(bucket.begin(), bucket.end(), longestFirst);
    }

    const std::vector<Glyph>* Find(char32_t first) const {
        if (first < latin_.size()) {
            return latin_[first].empty() ? nullptr : &latin_[first];
        }
        auto found = others_.find(first);
        return found == others_.end() ? nullptr : &found->second;
    }

private:
    std::vector<Glyph>& Bucket(char32_t first) { return first < latin_.size() ? latin_[first] : others_[first]; }

    std::array<std::vector<Glyph>, 256> latin_;
    std::unordered_map<char32_t, std::vector<Glyph>> others_;
};

const GlyphTable& Glyphs() {
    static const GlyphTable table;
    return table;
}

// The forward reph step took the consonant after र् with the vowel signs behind it and wrote the
// reph after them; every short-i had become "f" by then, so none is among those signs.
// Real text has a few signs on a letter; the bound keeps a hostile run of them from making every
// reph mark walk all of it.
constexpr std::size_t kMostSignsOnALetter = 8;

void PutRephBack(std::u32string& out) {
    std::size_t at = out.size();
    while (at > 0 && out.size() - at < kMostSignsOnALetter && out[at - 1] != kShortI &&
           QuickUnicodeToKrutidev::IsRephVowelSign(out[at - 1])) {
        --at;
    }
    if (at > 0) {
        --at;
    }
    out.insert(at, U"\x0930\x094D");
}

// The short-i sign was written before its consonant, and before every consonant joined to it by
// a virama; it goes back behind the last of them.
void PutShortIsBack(std::u32string& s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != kShortI) {
            continue;
        }
        std::size_t last = i + 1;
        while (last + 2 < s.size() && s[last + 1] == kVirama) {
            last += 2;
        }
        std::rotate(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    s.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        i = last;
    }
}

}  // namespace

std::u32string QuickKrutidevToUnicode::KrutiDevToUnicode(std::u32string_view krutidev) {
    const GlyphTable& glyphs = Glyphs();
    std::u32string out;
    out.reserve(krutidev.size() + krutidev.size() / 2);
    for (std::size_t i = 0; i < krutidev.size();) {
        const char32_t c = krutidev[i];
        // "bZ" is ई: a reph mark is one only where no glyph starting before it takes it.
        if (c == kRephMark) {
            PutRephBack(out);
            ++i;
            continue;
        }
        const Glyph* match = nullptr;
        if (const auto* bucket = glyphs.Find(c)) {
            for (const Glyph& glyph : *bucket) {
                if (krutidev.substr(i, glyph.krutidev.size()) == glyph.krutidev) {
                    match = &glyph;
                    break;
                }
            }
        }
        if (c == kShortIMark) {
            out.push_back(kShortI);
            ++i;
        } else if (match != nullptr) {
            out.append(match->unicode);
            i += match->krutidev.size();
        } else {
            out.push_back(c);
            ++i;
        }
    }
    PutShortIsBack(out);
    return out;
}

std::string QuickKrutidevToUnicode::KrutiDevToUnicode(std::string_view krutidevUtf8) {
    return engine::Utf8::Encode(KrutiDevToUnicode(engine::Utf8::Decode(krutidevUtf8)));
}

}  // namespace i18n
