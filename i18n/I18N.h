#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/PrefKeys.h"
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "i18n/I18NFonts.h"
#include "i18n/I18NRichTextFonts.h"
#include "i18n/LanguageCode.h"
#include "i18n/LanguageTable.h"

namespace i18n {

// The localisation manager: the language table, the current language (kept in
// the preference store) and the events that tell every localised widget when the
// language or its font set changes. One lives on the main screen; `instance`
// finds and initialises it on first use, again after a reload.
class I18N : public engine::Behaviour {
public:
    using LanguageChange = engine::Event<LanguageCode>;
    using FontChange = engine::Event<const I18NFonts*>;
    using RichFontChange = engine::Event<const I18NRichTextFonts*>;

    I18N() = default;
    ~I18N() override;

    // Settings.
    std::string _languageFile;  // path of the tab-separated language file
    std::string _noTranslationText = "Translation missing for {0}";
    bool _useCustomFonts = false;
    bool _useCustomRichFonts = false;
    std::vector<I18NFonts> _langFonts;
    std::vector<I18NRichTextFonts> _langRichFonts;

    static constexpr LanguageCode _defaultLang = LanguageCode::EN;
    static constexpr std::string_view GAME_LANG = core::PrefKeys::game_language;
    // Process-wide: a listener that goes away must disconnect first.
    static inline LanguageChange OnLanguageChanged;
    static inline FontChange OnFontChanged;
    static inline RichFontChange OnRichFontChanged;

    // The live manager, initialised; null when the loaded screen has none.
    static I18N* instance();

    LanguageCode gameLang() const { return _gameLang; }
    bool useCustomFonts() const { return _useCustomFonts; }
    const I18NFonts* customFont() const { return _useCustomFonts ? _currentCustomFont : nullptr; }
    const I18NRichTextFonts* customRichFont() const { return _useCustomRichFonts ? _currentCustomRichFont : nullptr; }
    const std::vector<LanguageCode>& availableLangs() const { return _availableLangs; }

    // Throws std::invalid_argument unless the text is exactly a language code name.
    void setLanguage(std::string_view langCode);
    void setLanguage(LanguageCode langCode);

    std::string getValue(std::string_view key) const;
    std::string getValue(std::string_view key, const std::vector<std::string>* parameters) const;

    // Loads the language file and picks the stored, system or default language.
    void init();
    bool Initialized() const { return _langs != nullptr; }

    void OnDestroy() override;

private:
    // The device's system language (an English name such as "Hindi") as a code name, or empty.
    static std::string SystemLanguageCode(const std::string& systemLanguage);

    static inline I18N* _instance = nullptr;
    std::shared_ptr<const LanguageTable> _langs;
    std::vector<LanguageCode> _availableLangs;
    LanguageCode _gameLang = _defaultLang;
    const I18NFonts* _currentCustomFont = nullptr;
    const I18NRichTextFonts* _currentCustomRichFont = nullptr;
};

// A text of the current language for code that writes a label itself; the key as it is when no
// table is loaded (tests without a screen).
inline std::string Localised(std::string_view key, const std::vector<std::string>& parameters = {}) {
    const I18N* language = I18N::instance();
    if (language == nullptr) return std::string(key);
    return parameters.empty() ? language->getValue(key) : language->getValue(key, &parameters);
}

}  // namespace i18n
