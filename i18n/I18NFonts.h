#pragma once

#include <string>

#include "i18n/LanguageCode.h"

namespace i18n {

enum class HorizontalAlignment : int { Left = 0, Center = 1, Right = 2 };

// A font set for plain labels, chosen per language by the manager. An empty font
// means "none": the label's own font is used.
struct I18NFonts {
    LanguageCode lang = LanguageCode::EN;
    std::string font;
    bool customLineSpacing = false;
    float lineSpacing = 1;
    bool customFontSizeOffset = false;
    int fontSizeOffsetPercent = 0;
    bool customAlignment = false;
    HorizontalAlignment alignment = HorizontalAlignment::Left;
};

// A size changed by a whole percentage of itself, in integer arithmetic that
// truncates towards zero: 36 at +10 % is 39, at -15 % is 31.
constexpr int FontSizeWithOffset(int size, int percent) { return size + (size * percent) / 100; }

static_assert(FontSizeWithOffset(36, 10) == 39);
static_assert(FontSizeWithOffset(36, -15) == 31);

}  // namespace i18n
