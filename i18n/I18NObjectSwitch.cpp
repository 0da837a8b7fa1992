/*
 * Activates the objects of the current language and deactivates the others, on enable and on
 * language changes. The subscription is made once, on the first enable, and lasts until
 * destruction, so a disabled switch still follows the language.
 */
#include "i18n/I18NObjectSwitch.h"

#include "i18n/I18N.h"

namespace i18n {

void I18NObjectSwitch::RemapReferences(const engine::CloneMap& map) {
    for (auto& set : _objectSets) {
        map.Remap(set.target);
    }
}

void I18NObjectSwitch::OnEnable() {
    if (!_initialized) {
        languageConnection = I18N::OnLanguageChanged += [this](LanguageCode lang) { _onLanguageChanged(lang); };
        _initialized = true;
    }
    // The event reports only later changes, so the language already in force is applied here.
    if (I18N* manager = I18N::instance()) {
        _onLanguageChanged(manager->gameLang());
    }
}

void I18NObjectSwitch::OnDestroy() {
    if (_initialized) {
        languageConnection.Disconnect();
    }
}

void I18NObjectSwitch::_onLanguageChanged(LanguageCode lang) {
    for (const auto& set : _objectSets) {
        if (set.target != nullptr) {
            set.target->SetActive(set.language == lang);
        }
    }
}

}  // namespace i18n
