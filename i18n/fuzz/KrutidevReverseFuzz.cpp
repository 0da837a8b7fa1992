// The Krutidev-to-Unicode decoder: no crash on any bytes, and Hindi text made of whole syllables
// (the input's bytes pick them) comes back from Unicode -> Krutidev -> Unicode as it went in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "i18n/QuickKrutidevToUnicode.h"
#include "i18n/QuickUnicodeToKrutidev.h"

namespace {

// Letters and signs the forward table writes one way each (no nukta letters, no ऱ or ऩ).
constexpr const char* kConsonants[] = {"क", "ख", "ग", "घ", "च", "छ", "ज", "झ", "ट", "ठ", "ड", "ढ", "ण", "त", "थ", "द",
                                       "ध", "न", "प", "फ", "ब", "भ", "म", "य", "र", "ल", "व", "श", "ष", "स", "ह"};
constexpr const char* kConjuncts[] = {"क्ष", "त्र", "ज्ञ", "श्र", "स्त", "स्थ", "द्ध", "न्द",
                                      "प्र", "क्र", "ग्र", "त्त", "न्त", "म्ब", "ल्ल"};
constexpr const char* kSigns[] = {"ा", "ि", "ी", "ु", "ू", "े", "ै", "ो", "ौ"};
constexpr const char* kVowels[] = {"अ", "आ", "इ", "ई", "उ", "ऊ", "ए", "ऐ", "ओ", "औ"};

template <std::size_t N>
const char* Pick(const char* const (&list)[N], std::uint8_t b) {
    return list[b % N];
}

std::string Syllables(const std::uint8_t* data, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i + 1 < size && text.size() < 600; i += 2) {
        const std::uint8_t kind = data[i], what = data[i + 1];
        switch (kind % 8) {
            case 0:
                text += Pick(kVowels, what);
                break;
            case 1:
                text += Pick(kConjuncts, what);
                break;
            case 2:
                text += ' ';
                break;
            default: {
                const std::string consonant = Pick(kConsonants, what);
                text += consonant;
                // चै is written as चौ by the table: the one sign that letter cannot take.
                const std::string sign = Pick(kSigns, static_cast<std::uint8_t>(kind >> 3));
                if (kind & 0x40 && !(consonant == "च" && sign == "ै")) text += sign;
                if (kind & 0x80) text += "ं";
            }
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)i18n::QuickKrutidevToUnicode::KrutiDevToUnicode(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = Syllables(data, size);
    const std::string krutidev = i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(text);
    const std::string back = i18n::QuickKrutidevToUnicode::KrutiDevToUnicode(krutidev);
    if (back != text) {
        std::fprintf(stderr, "round trip: %s -> %s -> %s\n", text.c_str(), krutidev.c_str(), back.c_str());
        std::abort();
    }
    return 0;
}
