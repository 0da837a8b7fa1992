/*
 * Checks that the two language toggles and the I18N component follow each other in both
 * directions: refreshing the profile moves the toggles to the current language, and turning a
 * toggle on selects its language. SetUp writes a small string table first and adds the component
 * through Build's hook, so the profile has its language manager before a test starts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "i18n/I18N.h"
#include "profile/tests/ProfileFixture.h"

namespace {

// The language toggles follow the current language and, changing, run their handlers like a tap.
class ProfileLanguageTest : public ProfileManagerTest {
protected:
    void SetUp() override {
        ProfileManagerTest::SetUp();
        languageFile = dataDir / "strings.tsv";
        std::ofstream(languageFile) << "KEY\tEN\tHI\n^ok\tOK\tOK\n";
        Build([this](engine::Screen& screen) {
            language = screen.Root().CreateChild("I18N")->AddComponent<i18n::I18N>();
            language->_languageFile = languageFile.string();
            profile->languageManager = language;
        });
        ASSERT_NE(i18n::I18N::instance(), nullptr);
    }

    std::filesystem::path languageFile;
    i18n::I18N* language = nullptr;
};

TEST_F(ProfileLanguageTest, TheTogglesFollowTheCurrentLanguageAndRunTheirHandlers) {
    for (auto [code, hindi] : {std::pair{"HI", true}, std::pair{"EN", false}}) {
        SCOPED_TRACE(code);
        language->setLanguage(std::string(code));
        // Removed after setLanguage, so a 1 found below can only come from the refresh and not
        // from an earlier round.
        Prefs().DeleteKey("IsLanguageSet");
        profile->SetProfileDetailsForGuest();
        EXPECT_EQ(profile->hiLanguageToggle->IsOn(), hindi);
        EXPECT_EQ(profile->enLanguageToggle->IsOn(), !hindi);
        EXPECT_EQ(Prefs().GetInt("IsLanguageSet"), 1) << "the toggle that changed ran SelectLanguage";
        EXPECT_EQ(Prefs().GetString("game_language"), code);
    }
}

TEST_F(ProfileLanguageTest, ATapOnAToggleSelectsItsLanguage) {
    profile->hiLanguageToggle->SetIsOn(true);
    EXPECT_EQ(language->gameLang(), i18n::LanguageCode::HI);
    EXPECT_FALSE(profile->enLanguageToggle->IsOn());
    EXPECT_EQ(Prefs().GetInt("IsLanguageSet"), 1);
}

}  // namespace
