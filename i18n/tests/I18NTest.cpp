/*
 * Checks how the I18N manager picks, switches, stores and announces the game language, using an
 * engine built by the harness with a fixture language file. Settings and a stored language must be
 * in place before the manager wakes, so tests pass them to the harness constructor rather than
 * setting them afterwards. Each language change goes through setLanguage, which updates the
 * preference and raises the language, font and rich font events in that order. Text lookups then
 * read the loaded table in the current language.
 */
#include "i18n/I18N.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "i18n/tests/I18NHarness.h"

namespace i18n {
namespace {

using testing::I18NHarness;

TEST(I18N, SwitchesLanguageAndLooksUpWithFallbacks) {
    I18NHarness h;
    I18N& i18n = h.Manager();
    EXPECT_EQ(i18n.availableLangs(), (std::vector<LanguageCode>{LanguageCode::EN, LanguageCode::HI}));
    const std::vector<std::string> asha = {"Asha"};
    struct Case {
        std::string lang;
        std::string key;
        const std::vector<std::string>* params;
        std::string expected;
    };
    // FR is a valid language that the file lacks, so its lookup gives the missing text. A blank
    // cell reads as one space, an empty key as an empty string, and a null params pointer leaves
    // {0} as written.
    const std::vector<Case> cases = {
        {"EN", "^ok", nullptr, "OK"},
        {"HI", "^ok", nullptr, "ठीक"},
        {"FR", "^ok", nullptr, "Translation missing for ^ok"},
        {"HI", "^blank_hi", nullptr, " "},
        {"HI", "^greet", &asha, "नमस्ते Asha"},
        {"EN", "^greet", nullptr, "Hello {0}"},
        {"EN", "", nullptr, ""},
    };
    for (const auto& c : cases) {
        i18n.setLanguage(c.lang);
        EXPECT_EQ(i18n.getValue(c.key, c.params), c.expected) << c.lang << " " << c.key;
        // The choice is stored even for FR, which has no texts in the file.
        EXPECT_EQ(h.prefs.GetString("game_language"), c.lang);
    }
}

TEST(I18N, StartsInTheStoredOrSystemLanguageElseEnglish) {
    struct Case {
        std::string system;
        std::string stored;
        LanguageCode expected;
    };
    // A stored name takes precedence even when it is unusable: with "Klingon" stored on a French
    // system the result is EN, not FR.
    const std::vector<Case> cases = {
        {"Hindi", "", LanguageCode::EN},  // Hindi devices start in English
        {"French", "", LanguageCode::FR},        {"German", "", LanguageCode::DE},
        {"Japanese", "", LanguageCode::EN},      {"French", "HI", LanguageCode::HI},  // the stored choice wins
        {"French", "hi", LanguageCode::EN},                                           // names are exact
        {"French", "Klingon", LanguageCode::EN},
    };
    for (const auto& c : cases) {
        // The start language is chosen as the manager wakes, so each row needs a new harness. An
        // empty stored name writes no preference at all.
        I18NHarness h(c.system, {}, {}, c.stored);
        EXPECT_EQ(h.Manager().gameLang(), c.expected) << c.system << " / " << c.stored;
        // The outcome is written back, so an unusable stored name is replaced by EN.
        EXPECT_EQ(h.prefs.GetString("game_language"), LanguageCodeName(c.expected));
        EXPECT_FALSE(h.log.Contains("not recognized"));
    }
}

TEST(I18N, RaisesItsEventsInOrderWithTheFirstMatchingFontSets) {
    I18NHarness h("English", {}, [](I18N& m) {
        m._useCustomFonts = true;
        m._useCustomRichFonts = true;
        m._langFonts = {I18NFonts{LanguageCode::HI, "HiPlain"}, I18NFonts{LanguageCode::HI, "HiPlainLater"}};
        m._langRichFonts = {I18NRichTextFonts{LanguageCode::EN, "EnRich"},
                            I18NRichTextFonts{LanguageCode::HI, "HiRich"}};
    });
    I18N& i18n = h.Manager();
    std::vector<std::string> heard;
    // Connected after the harness has started, so events from startup are not in the list. The
    // connections are declared after heard and so are released before it.
    engine::ScopedConnection a = I18N::OnLanguageChanged +=
        [&](LanguageCode c) { heard.push_back("lang " + LanguageCodeName(c)); };
    engine::ScopedConnection b = I18N::OnFontChanged +=
        [&](const I18NFonts* f) { heard.push_back("font " + (f ? f->font : "none")); };
    engine::ScopedConnection c = I18N::OnRichFontChanged +=
        [&](const I18NRichTextFonts* f) { heard.push_back("rich " + (f ? f->font : "none")); };

    i18n.setLanguage(LanguageCode::HI);
    i18n.setLanguage(LanguageCode::EN);
    i18n.setLanguage(LanguageCode::EN);  // the same language again refreshes everything
    // Three events per call, even when no font set matches: EN has no plain font entry, so that
    // handler gets null. For HI the first of the two entries wins.
    EXPECT_EQ(heard, (std::vector<std::string>{"lang HI", "font HiPlain", "rich HiRich", "lang EN", "font none",
                                               "rich EnRich", "lang EN", "font none", "rich EnRich"}));
    EXPECT_EQ(testing::Deref(i18n.customRichFont()).font, "EnRich");
    EXPECT_EQ(i18n.customFont(), nullptr);
}

TEST(I18N, RefusesUnknownLanguages) {
    I18NHarness h;
    I18N& i18n = h.Manager();
    // EN is both the start language and the fallback, so moving to HI first makes it visible
    // whether a refused call changed anything.
    i18n.setLanguage("HI");
    EXPECT_THROW(i18n.setLanguage("XX"), std::invalid_argument);
    EXPECT_THROW(i18n.setLanguage(""), std::invalid_argument);
    EXPECT_EQ(i18n.gameLang(), LanguageCode::HI);

    // An unknown name throws and changes nothing, but an unknown code does not throw: it logs,
    // switches to EN and stores that.
    i18n.setLanguage(static_cast<LanguageCode>(42));
    EXPECT_EQ(i18n.gameLang(), LanguageCode::EN);
    EXPECT_TRUE(h.log.Contains("Language 42 not recognized! Using default language."));
    EXPECT_EQ(h.prefs.GetString("game_language"), "EN");
}

TEST(I18N, AMalformedFileIsLoggedWithFileLineAndFaultAndNothingIsInstalled) {
    I18NHarness h("English", {}, [](I18N& m) { m._languageFile = testing::FixturePath("lang_broken.tsv"); });
    I18N& i18n = h.Manager();
    const std::string file = testing::FixturePath("lang_broken.tsv");
    EXPECT_TRUE(h.log.Contains("Language file invalid: " + file + ":3: entry ^short has 2 cells, needs 3"));
    EXPECT_TRUE(h.log.Contains("Language file invalid: " + file + ":5: repeated key ^ok (first on line 2)"));
    EXPECT_EQ(i18n.getValue("^ok"), "Translation missing for ^ok");
    EXPECT_EQ(i18n.gameLang(), LanguageCode::EN);
}

TEST(I18N, InstanceFindsTheNewManagerAfterAReloadInTheStoredLanguage) {
    I18NHarness h;
    h.Manager().setLanguage("HI");
    h.eng->MainScreen().RequestReload();
    // The request alone rebuilds nothing that the test relies on; this step carries it out. The
    // builder then runs again and sets h.manager anew, so pointers to the first manager must not
    // be used after this.
    h.eng->Step(1);
    I18N* second = I18N::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, h.manager);  // the manager the rebuilt screen made
    EXPECT_TRUE(second->Initialized());
    // The new manager was given no language, so HI can only come from the stored preference.
    EXPECT_EQ(second->gameLang(), LanguageCode::HI);
    EXPECT_EQ(second->getValue("^ok"), "ठीक");
}

}  // namespace
}  // namespace i18n
