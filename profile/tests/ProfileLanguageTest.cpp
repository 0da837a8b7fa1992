#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "i18n/I18N.h"
#include "profile/ProfileManager.h"
#include "quiz/tests/RoomFixture.h"

namespace {

// The language toggles follow the current language and, changing, run their handlers like a tap.
class ProfileLanguageTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    languageFile = dataDir / "strings.tsv";
    std::ofstream(languageFile) << "KEY\tEN\tHI\n^ok\tOK\tOK\n";
    Start([this](engine::Screen& screen) {
      language = screen.Root().CreateChild("I18N")->AddComponent<i18n::I18N>();
      language->_languageFile = languageFile.string();
      engine::GameObject* root = screen.Root().CreateChild("profilePanels");
      engine::GameObject* toggles = root->CreateChild("languageToggles");
      auto* group = toggles->AddComponent<engine::ToggleGroup>();
      profile = root->AddComponent<ProfileManager>();
      profile->enLanguageToggle = toggles->CreateChild("enLanguageToggle")->AddComponent<engine::Toggle>();
      profile->hiLanguageToggle = toggles->CreateChild("hiLanguageToggle")->AddComponent<engine::Toggle>();
      profile->enLanguageToggle->group = group;
      profile->hiLanguageToggle->group = group;
      profile->languageManager = language;
      profile->SetEnabled(false);  // no Start: only the language part takes part here
    });
    ASSERT_NE(i18n::I18N::instance(), nullptr);
    profile->SetEnabled(true);
    profile->enLanguageToggle->onValueChanged += [this](bool on) {
      if (on) profile->SelectLanguage("EN");
    };
    profile->hiLanguageToggle->onValueChanged += [this](bool on) {
      if (on) profile->SelectLanguage("HI");
    };
  }

  std::filesystem::path languageFile;
  i18n::I18N* language = nullptr;
  ProfileManager* profile = nullptr;
};

TEST_F(ProfileLanguageTest, TheTogglesFollowTheCurrentLanguage) {
  for (auto [code, hindi] : {std::pair{"HI", true}, std::pair{"EN", false}}) {
    SCOPED_TRACE(code);
    language->setLanguage(std::string(code));
    Prefs().DeleteKey("IsLanguageSet");
    profile->SetProfileDetailsForGuest();
    EXPECT_EQ(profile->hiLanguageToggle->IsOn(), hindi);
    EXPECT_EQ(profile->enLanguageToggle->IsOn(), !hindi);
    EXPECT_EQ(Prefs().GetInt("IsLanguageSet"), 1) << "the toggle that changed ran SelectLanguage";
    EXPECT_EQ(Prefs().GetString("game_language"), code);
  }
}

TEST_F(ProfileLanguageTest, SelectingALanguageStoresIt) {
  profile->SelectLanguage("HI");
  EXPECT_EQ(language->gameLang(), i18n::LanguageCode::HI);
  EXPECT_EQ(Prefs().GetString("game_language"), "HI");
  EXPECT_EQ(Prefs().GetInt("IsLanguageSet"), 1);
}

}  // namespace
