#pragma once

#include "engine/Audio.h"
#include "i18n/LanguageCode.h"

namespace i18n {

// A sound clip for one language.
struct I18NSounds {
    LanguageCode language = LanguageCode::EN;
    engine::AudioClip clip;
};

}  // namespace i18n
