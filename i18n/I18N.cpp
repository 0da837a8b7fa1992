/*
 * Keeps the current language and its table of texts, and tells listeners when either the language
 * or its fonts change. instance() finds the manager on the main screen, remembers it and runs
 * init(), which loads the table and applies a starting language through setLanguage(). That stores
 * the choice, then fires the language event before the font events. The remembered pointer is
 * shared by the whole process and cleared when its manager goes, so the next instance() call
 * searches again.
 */
#include "i18n/I18N.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/services/Dates.h"
#include "engine/services/Device.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"

namespace i18n {

namespace {

// The first set for the language, null when there is none.
template <class FontSet>
const FontSet* FontSetFor(const std::vector<FontSet>& sets, LanguageCode lang) {
    for (const FontSet& set : sets) {
        if (set.lang == lang) {
            return &set;
        }
    }
    return nullptr;
}

}  // namespace

I18N::~I18N() {
    // Another manager may be the remembered one; destroying this one must then leave the pointer
    // alone.
    if (_instance == this) {
        _instance = nullptr;
    }
}

void I18N::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

I18N* I18N::instance() {
    if (_instance != nullptr) {
        return _instance;
    }
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr) {
        return nullptr;
    }
    I18N* found = running->MainScreen().Root().GetComponentInChildren<I18N>(true);
    if (found == nullptr) {
        return nullptr;
    }
    // Remembered before init(), which fires the language event: a listener that calls instance()
    // then gets this manager instead of starting a second search and init().
    _instance = found;
    found->init();
    return found;
}

void I18N::init() {
    engine::Services& services = Services();
    _availableLangs.clear();
    auto loaded = LanguageTable::Load(_languageFile);
    if (loaded.table) {
        _langs = loaded.table;
        _availableLangs = loaded.table->AvailableLangs();
    } else {
        // The game goes on with empty tables, so every label shows the missing-key text.
        for (const auto& problem : loaded.problems) {
            services.log->Error("Language file invalid: " + problem.Describe());
        }
        // An empty table rather than null, so Initialized() is true even after a failed load.
        _langs = std::make_shared<const LanguageTable>();
    }

    std::string wanted;
    if (services.prefs != nullptr && services.prefs->HasKey(GAME_LANG)) {
        wanted = services.prefs->GetString(GAME_LANG);
    } else if (services.device != nullptr) {
        wanted = SystemLanguageCode(services.device->SystemLanguage());
    }
    try {
        setLanguage(wanted);
    } catch (const std::exception&) {
        // The system language "Hindi" gives an empty code, which setLanguage() refuses by
        // throwing, so the game starts in EN. A stored text that is no language code ends here
        // too.
        setLanguage(_defaultLang);
    }
}

std::string I18N::SystemLanguageCode(const std::string& systemLanguage) {
    // Hindi and every other language start in English.
    if (systemLanguage == "English") return "EN";
    if (systemLanguage == "French") return "FR";
    if (systemLanguage == "German") return "DE";
    if (systemLanguage == "Polish") return "PL";
    if (systemLanguage == "Spanish") return "ES";
    return {};
}

void I18N::setLanguage(std::string_view langCode) {
    const auto code = ParseLanguageCode(langCode);
    if (!code) {
        throw std::invalid_argument("\"" + std::string(langCode) + "\" is no language code");
    }
    setLanguage(*code);
}

void I18N::setLanguage(LanguageCode langCode) {
    engine::Services& services = Services();
    // An enum can hold a number outside its named values. Unlike the text overload, this one falls
    // back to the default and does not throw.
    if (IsLanguageCode(langCode)) {
        _gameLang = langCode;
    } else {
        _gameLang = _defaultLang;
        services.log->Error("Language " + LanguageCodeName(langCode) + " not recognized! Using default language.");
    }
    if (services.prefs != nullptr) {
        // Saved after the fallback, so the store holds the language in use. A language picked at
        // first start is saved too and wins over the device's at the next.
        services.prefs->SetString(GAME_LANG, LanguageCodeName(_gameLang));
    }
    // Dates follow the game's language as an Indian player reads them: day first.
    if (services.dates != nullptr && _gameLang == LanguageCode::EN) services.dates->SetCulture("en-IN");
    if (services.dates != nullptr && _gameLang == LanguageCode::HI) services.dates->SetCulture("hi-IN");
    // The font sets change only below, so a listener that reads customFont() here still gets the
    // previous one.
    OnLanguageChanged.Invoke(_gameLang);

    _currentCustomFont = nullptr;
    if (_useCustomFonts) {
        // Points into _langFonts, so that vector must not be changed while the set is in use. With
        // no set for the language the event carries null, and labels return to their own look.
        _currentCustomFont = FontSetFor(_langFonts, _gameLang);
        OnFontChanged.Invoke(_currentCustomFont);
    }
    _currentCustomRichFont = nullptr;
    if (_useCustomRichFonts) {
        _currentCustomRichFont = FontSetFor(_langRichFonts, _gameLang);
        OnRichFontChanged.Invoke(_currentCustomRichFont);
    }
}

std::string I18N::getValue(std::string_view key) const { return getValue(key, nullptr); }

std::string I18N::getValue(std::string_view key, const std::vector<std::string>* parameters) const {
    // Stands in until init() has loaded a table; static, so the reference stays valid.
    static const LanguageTable empty;
    const LanguageTable& table = _langs ? *_langs : empty;
    return table.GetValue(_gameLang, key, parameters, _noTranslationText);
}

}  // namespace i18n
