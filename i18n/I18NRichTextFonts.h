#pragma once

#include <string>

#include "engine/ui/Label.h"
#include "i18n/LanguageCode.h"

namespace i18n {

// A font set for rich-text labels, chosen per language by the manager. An empty
// font means "none": the label's recorded font is used.
struct I18NRichTextFonts {
    LanguageCode lang = LanguageCode::EN;
    std::string font;
    bool customLineSpacing = false;
    float lineSpacing = 1;
    bool customFontSizeOffset = false;
    int fontSizeOffsetPercent = 0;
    bool customAlignment = false;
    engine::TextAlignment alignment = engine::TextAlignment::Left;  // middle left
};

}  // namespace i18n
