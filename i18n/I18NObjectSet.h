/*
 * Pairs a language with the object that I18NObjectSwitch shows for it.
 */
#pragma once

#include "engine/GameObject.h"
#include "i18n/LanguageCode.h"

namespace i18n {

struct I18NObjectSet {
    LanguageCode language = LanguageCode::EN;
    engine::GameObject* target = nullptr;
};

}  // namespace i18n
