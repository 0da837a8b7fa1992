#pragma once

#include <string>

#include "i18n/LanguageCode.h"

namespace i18n {

// A picture for one language (a sprite name).
struct I18NSprites {
    LanguageCode language = LanguageCode::EN;
    std::string image;
};

}  // namespace i18n
