#include <gtest/gtest.h>

#include <string>

#include "profile/tests/ProfileFixture.h"

namespace {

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
  // Before any balance answer the wallet's total stands in.
  api::GetMyTransactions::totalCoin = "750";
  profile->SetProfileDetailsForGuest();
  EXPECT_EQ(game->coinsAmountText->text, "750");
  api::GetCoinsTransaction::totalAmount = "500";
  profile->SetProfileDetailsForGuest();
  EXPECT_EQ(profile->userName->text, "Ravi");
  for (engine::Label* emptied : {profile->fullName, profile->mobNo, profile->state, profile->emailId}) {
    EXPECT_EQ(emptied->text, "");
  }
  EXPECT_EQ(game->coinsAmountText->text, "500");
  // The home header shows the guest as well.
  EXPECT_EQ(profile->uiPlayerNameText->text, "Ravi");
  EXPECT_EQ(profile->uiCoinsAmountText->text, "500");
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
  EXPECT_TRUE(profile->userDetails.isSMSAllowed);
  EXPECT_TRUE(profile->onNotificationsText->ActiveSelf());
  EXPECT_FALSE(profile->offNotificationsText->ActiveSelf());
  EXPECT_EQ(profile->notificationsButton->gameObject->GetComponent<engine::Image>()->sprite,
            profile->onSprite);
  EXPECT_FALSE(profile->userDetails.isEmailAllowed) << "the other switch stays";
}

}  // namespace
