#pragma once

#include <string>
#include <string_view>

namespace i18n {

// The Krutidev font encoding back to Unicode Devanagari: the inverse of QuickUnicodeToKrutidev.
// Stateless. The glyph table is read backwards (longest Krutidev sequence first), then the two
// moves of the forward conversion are undone: a reph written after its cluster goes back in
// front of it, and a short-i sign written before its cluster goes back behind it.
//
// The forward table merges a few forms, which therefore come back as their plain twins: the
// nukta letters क़ ख़ ग़ ज़ फ़ य़ (written as ज़ with a combining nukta) and ऱ ऩ as the letters without
// it, चै as चौ (the table writes both as "pkS"), "µ" as "-", curly quotes as straight ones, and Latin letters (which the
// forward conversion passes through) as the Devanagari that their Krutidev codes stand for.
class QuickKrutidevToUnicode {
public:
    static std::string KrutiDevToUnicode(std::string_view krutidevUtf8);
    static std::u32string KrutiDevToUnicode(std::u32string_view krutidev);
};

}  // namespace i18n
