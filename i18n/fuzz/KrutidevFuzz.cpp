// The Unicode-to-Krutidev converter against the reference kept in its tests (the conversion
// written out step by step): the same output for every input, and no crash on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/Utf8.h"
#include "i18n/QuickUnicodeToKrutidev.h"
#include "i18n/tests/KrutidevReference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(bytes);
    std::u32string text = engine::Utf8::Decode(bytes);
    // The reference makes a pass over the text per table entry: short texts keep it quick.
    if (text.size() > 48) text.resize(48);
    if (i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(std::u32string_view(text)) !=
        i18n::testing::ReferenceUnicodeToKrutiDev(text)) {
        std::abort();
    }
    return 0;
}
