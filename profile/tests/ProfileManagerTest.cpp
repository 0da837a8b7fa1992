#include <gtest/gtest.h>

#include <string>

#include "api/GetCoinsTransaction.h"
#include "api/GetMyTransactions.h"
#include "core/QuickData.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "numberdraw/GameplayManager.h"
#include "profile/ProfileManager.h"
#include "quiz/tests/RoomFixture.h"

namespace {

class ProfileManagerTest : public RoomFixture {
 protected:
  void Build() {
    Prefs().SetString("userName", "Ravi");
    Prefs().SetString("fullName", "Ravi Kumar");
    Prefs().SetString("mobileNo", "9876543210");
    Prefs().SetString("state", "Kerala");
    Prefs().SetString("emailId", "ravi@example.in");
    Start([this](engine::Screen& screen) {
      engine::GameObject* root = screen.Root().CreateChild("profilePanels");
      profile = root->AddComponent<ProfileManager>();
      // Every field of the table gets a widget of its kind, named as the field.
      for (const auto& entry : ProfileManager::Fields().Entries()) {
        if (!entry.bind)
          continue;
        engine::GameObject* object = root->CreateChild(entry.name);
        const std::string& n = entry.name;
        if (n.size() > 6 && n.compare(n.size() - 6, 6, "Button") == 0) {
          object->AddComponent<engine::Image>();
          object->AddComponent<engine::Button>();
        } else if (n.find("Toggle") != std::string::npos) {
          object->AddComponent<engine::Toggle>();
        } else if (n == "newUserNameField") {
          object->AddComponent<engine::InputField>();
        } else if (n.find("Panel") == std::string::npos && n.find("Text") == std::string::npos) {
          object->AddComponent<engine::Label>();
        } else if (n == "versionText") {
          object->AddComponent<engine::Label>();
        }
      }
      ProfileManager::Fields().Bind(*profile, *root, "ProfileManager");
      profile->data = &data;

      engine::GameObject* area = screen.Root().CreateChild("gameplayPanel");
      game = area->AddComponent<GameplayManager>();
      game->playerNameText = area->CreateChild("playerNameText")->AddComponent<engine::Label>();
      game->coinsAmountText = area->CreateChild("coinsAmountText")->AddComponent<engine::Label>();
      game->rupeePrice = area->CreateChild("rupeePrice");
      game->coinPrice = area->CreateChild("coinPrice");
      game->rupeeJackpot = area->CreateChild("rupeeJackpot");
      game->coinJackpot = area->CreateChild("coinJackpot");
      game->rupeeTextObj = area->CreateChild("rupeeTextObj");
      game->coinTextObj = area->CreateChild("coinTextObj");
      game->SetEnabled(false);  // only its labels take part here
      profile->gameplayManager = game;
      profile->uiPlayerNameText =
          screen.Root().CreateChild("homePlayerNameText")->AddComponent<engine::Label>();
      profile->uiCoinsAmountText =
          screen.Root().CreateChild("homeCoinsAmountText")->AddComponent<engine::Label>();
      profile->uiPrizeAmountText =
          screen.Root().CreateChild("homePrizeAmountText")->AddComponent<engine::Label>();
      profile->showErrorPoup = [this](int index) { shownErrors.push_back(index); };
    });
  }

  bool Rupees() {
    return game->rupeePrice->ActiveSelf() && game->rupeeJackpot->ActiveSelf() &&
           game->rupeeTextObj->ActiveSelf() && !game->coinPrice->ActiveSelf() &&
           !game->coinJackpot->ActiveSelf() && !game->coinTextObj->ActiveSelf();
  }
  bool Coins() {
    return !game->rupeePrice->ActiveSelf() && !game->rupeeJackpot->ActiveSelf() &&
           !game->rupeeTextObj->ActiveSelf() && game->coinPrice->ActiveSelf() &&
           game->coinJackpot->ActiveSelf() && game->coinTextObj->ActiveSelf();
  }

  core::QuickData data;
  ProfileManager* profile = nullptr;
  GameplayManager* game = nullptr;
  std::vector<int> shownErrors;
};

TEST_F(ProfileManagerTest, OnlyARealMoneyPlayerMayOpenKyc) {
  Build();
  const struct {
    int playerType;
    bool kyc;
  } cases[] = {{-1, false}, {0, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playerType);
    profile->changeDPButton->interactable = false;
    profile->SetProfileMenuForGames(c.playerType);
    EXPECT_EQ(profile->kycButton->interactable, c.kyc);
    EXPECT_TRUE(profile->changeDPButton->interactable);
    EXPECT_TRUE(profile->changeUserNameButton->interactable);
    EXPECT_TRUE(profile->marketingAlertsButton->interactable);
    EXPECT_TRUE(profile->notificationsButton->interactable);
  }
  profile->kycButton->interactable = true;
  profile->changeDPButton->interactable = false;
  profile->SetProfileMenuForGames(2);
  EXPECT_TRUE(profile->kycButton->interactable) << "an unknown player type changes nothing";
  EXPECT_FALSE(profile->changeDPButton->interactable);
}

TEST_F(ProfileManagerTest, ARegisteredProfileShowsTheStoredAccountAndTheLastWallet) {
  Build();
  api::GetMyTransactions::totalCoin = "1200";
  api::GetMyTransactions::winning = "300";
  for (int gameType : {1, 0}) {
    SCOPED_TRACE(gameType);
    Prefs().SetInt("GameType", gameType);
    profile->SetProfileDetailsForReal();
    EXPECT_EQ(profile->userName->text, "Ravi");
    EXPECT_EQ(profile->fullName->text, "Ravi Kumar");
    EXPECT_EQ(profile->mobNo->text, "9876543210");
    EXPECT_EQ(profile->state->text, "Kerala");
    EXPECT_EQ(profile->emailId->text, "ravi@example.in");
    EXPECT_EQ(game->playerNameText->text, "Ravi");
    EXPECT_EQ(profile->uiPlayerNameText->text, "Ravi");
    EXPECT_EQ(game->coinsAmountText->text, "1200");
    EXPECT_EQ(profile->uiCoinsAmountText->text, "1200");
    EXPECT_EQ(profile->uiPrizeAmountText->text, "300");
    EXPECT_EQ(gameType == 1 ? Rupees() : Coins(), true);
  }
  EXPECT_TRUE(Log().Contains("REAL PROFILE"));
}

TEST_F(ProfileManagerTest, AGuestProfileShowsOnlyTheNameAndCoins) {
  Build();
  Prefs().SetInt("GameType", 1);
  profile->SetProfileDetailsForReal();
  api::GetCoinsTransaction::totalAmount = "500";
  profile->SetProfileDetailsForGuest();
  EXPECT_EQ(profile->userName->text, "Ravi");
  for (engine::Label* emptied : {profile->fullName, profile->mobNo, profile->state, profile->emailId}) {
    EXPECT_EQ(emptied->text, "");
  }
  EXPECT_EQ(game->coinsAmountText->text, "500");
  EXPECT_TRUE(Coins());
  EXPECT_TRUE(Log().Contains("GUEST PROFILE"));
}

TEST_F(ProfileManagerTest, AnEmptyNewUserNameShowsMessageFiveAndSendsNothing) {
  Build();
  profile->newUserNameField->SetText("");
  profile->OnSetNewUserName();
  Settle();
  EXPECT_EQ(shownErrors, (std::vector<int>{5}));
  EXPECT_EQ(server.CountOf("/admin/api/user/UpdateUser"), 0);
}

TEST_F(ProfileManagerTest, TheSwitchesFlipAndShowTheirWords) {
  Build();
  EXPECT_FALSE(profile->onNotificationsText->ActiveSelf());
  EXPECT_TRUE(profile->offNotificationsText->ActiveSelf());
  profile->notificationsButton->Click();
  EXPECT_TRUE(profile->isSMSAllowed);
  EXPECT_TRUE(profile->onNotificationsText->ActiveSelf());
  EXPECT_FALSE(profile->offNotificationsText->ActiveSelf());
  EXPECT_EQ(profile->notificationsButton->gameObject->GetComponent<engine::Image>()->sprite,
            profile->onSprite);
  EXPECT_FALSE(profile->isEmailAllowed) << "the other switch stays";
}

}  // namespace
