// A person plays both duels against the local game server through the driver: sign-up, home,
// the variant, a stake, three sets picked on the strip, the result, the ledger, Replay and Home.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "screens/StateList.h"
#include "testkit/PlayFixture.h"

namespace testkit {
namespace {

class DuelPlay : public PlayFixture {
protected:
    void SetUp() override {
        // This seed gives a won and a lost contest; the checks hold for either outcome.
        StartPlay({"--joining-bonus", "5000", "--seed", "3", "--insecure-test-chance"});
    }

    void SignUpToHome(const std::string& number) {
        ASSERT_EQ(client->SignUpToHome(*server, {number, "asha_d", "Asha Devi", 3}), "");
        ClaimWelcomeBonus();
        client->DismissOffer();
    }

    // From home: the variant's button, its picture and title, Play, the stakes tapped in turn, Continue.
    void EnterAndPay(int variant, const std::vector<int>& stakeButtons, const std::string& picture,
                     const std::string& title) {
        Click("UIManager.gamesTypeButtons[" + std::to_string(variant - 1) + "]");
        client->Settle();
        ClaimWelcomeBonus();
        ASSERT_TRUE(client->OnScreen("AasPaasGameplayManager.aasPaasGameplayPanel"));
        EXPECT_EQ(client->Get("AasPaasGameplayManager.contestImage").Text("sprite"), picture);
        EXPECT_TRUE(client->Visible("AasPaasGameplayManager." + title));
        Click("AasPaasGameplayManager.playButton");
        client->Settle();
        ASSERT_TRUE(client->OnScreen("AasPaasGameplaySettingsManager.gameSettingsPanel")) << client->ShownError();
        for (int b : stakeButtons) Click("AasPaasGameplaySettingsManager.priceButtons[" + std::to_string(b) + "]");
        Click("AasPaasGameplaySettingsManager.continueButton");
        client->Settle();
        EXPECT_FALSE(client->LoadingShown());
        EXPECT_TRUE(client->Visible("AasPaasGameplayManager.connectingOverley"));
        client->Advance(6);
        EXPECT_FALSE(client->Visible("AasPaasGameplayManager.connectingOverley"));
    }

    // Three sets: a number in view at the start, one after scrolling the strip, one at its far end.
    void PlayThreeSets() {
        const struct {
            double scroll;
            int number;
        } picks[] = {{0, 5}, {0.39, 30}, {1, 66}};
        for (int set = 0; set < 3; ++set) {
            EXPECT_EQ(client->TextOf("AasPaasGameplayManager.setInfoText"), "Set " + std::to_string(set + 1));
            if (picks[set].scroll > 0) {
                ASSERT_TRUE(client->Scroll("AasPaasGameplayManager.numberStrip", picks[set].scroll, 0).Ok())
                    << client->LastError();
                client->Step(2);
            }
            Click("AasPaasGameplayManager.userNumbersToggle[" + std::to_string(picks[set].number - 1) + "]");
            ASSERT_TRUE(client->Visible("AasPaasGameplayManager.goButton")) << "set " << set + 1;
            Click("AasPaasGameplayManager.goButton");
            client->Settle(10, 2);
            EXPECT_EQ(client->ShownError(), -1);
            EXPECT_EQ(client->Record("SavedContestDetails.myUserNo").Number("value"), picks[set].number);
            client->Advance(13);
            EXPECT_EQ(client->TextOf("AasPaasGameplayManager.player1NumberText"), std::to_string(picks[set].number));
            EXPECT_EQ(client->TextOf("AasPaasGameplayManager.systemNumberText"),
                      std::to_string(static_cast<int>(client->Record("SavedContestDetails.systemNo").Number("value"))));
            if (set < 2) {
                Click("AasPaasGameplayManager.nextButton");
                client->Step(2);
            }
        }
        // A fourth Go is not offered: Result is.
        EXPECT_FALSE(client->Visible("AasPaasGameplayManager.goButton"));
        Click("AasPaasGameplayManager.resultButton");
        client->Advance(4);
        ASSERT_TRUE(client->OnScreen("AasPaasGameplayManager.endGamePanel"));
    }

    // The ledger as the server keeps it, by description: amount of the newest row, or -1.
    int Ledger(const std::string& description) {
        const std::string userId = client->Prefs()["userId"];
        client->Send(R"({"op":"call","api":"GetMyTransactionsEnumerator","args":[")" + userId + R"(",0]})");
        const int rows = static_cast<int>(client->Record("GetMyTransactions.coinListCount").Number("value"));
        for (int i = 0; i < rows; ++i) {
            const std::string row = "MyTransactionsManager.transactionsDict." + std::to_string(i);
            if (client->Record(row + ".Description").Text("value") == description) {
                return std::stoi(client->Record(row + ".Amount").Text("value"));
            }
        }
        return -1;
    }

    // The outcome the end panel shows must be the server's: a credit exactly when it shows a win.
    void ExpectOutcomeIsTheServers(const std::string& variantName, int stake) {
        EXPECT_EQ(Ledger(variantName + " Game Played"), stake);
        const int credit = Ledger(variantName + " Game Won");
        const bool won = client->Visible("AasPaasGameplayManager.aasPaasWinResultPanel");
        RecordProperty(variantName + "Outcome", won ? credit : 0);
        EXPECT_NE(won, client->Visible("AasPaasGameplayManager.aasPaasByPaasLostPanel"));
        if (won) {
            EXPECT_GT(credit, 0);
            EXPECT_EQ(client->TextOf("AasPaasGameplayManager.wonCoinsAmount"), std::to_string(credit));
        } else {
            EXPECT_EQ(credit, -1) << "a lost contest has no credit";
            EXPECT_NE(client->TextOf("AasPaasGameplayManager.winnerNameText").find(" won"), std::string::npos);
        }
    }
};

TEST_F(DuelPlay, AasPaasAndByPaasFromHomeToTheirResults) {
    ASSERT_NO_FATAL_FAILURE(SignUpToHome("9123456781"));
    // AasPaas: 500 tapped, then 100 played.
    ASSERT_NO_FATAL_FAILURE(EnterAndPay(2, {1, 0}, "aaspaas", "aasPaasTitle"));
    EXPECT_EQ(client->Prefs()["GameplayAmount"], "100");
    ASSERT_NO_FATAL_FAILURE(PlayThreeSets());
    ExpectOutcomeIsTheServers("AasPaas", 100);

    // Replay reopens the duel, still AasPaas, with Play offered again.
    const std::string again = client->Visible("AasPaasGameplayManager.playAgainOnWinButton")
                                  ? "AasPaasGameplayManager.playAgainOnWinButton"
                                  : "AasPaasGameplayManager.playAgainOnLostButton";
    ASSERT_NO_FATAL_FAILURE(Click(again));
    client->Settle();
    ClaimWelcomeBonus();
    ASSERT_TRUE(client->OnScreen("AasPaasGameplayManager.aasPaasGameplayPanel"));
    EXPECT_TRUE(client->Visible("AasPaasGameplayManager.playButton"));
    EXPECT_EQ(client->Get("AasPaasGameplayManager.contestImage").Text("sprite"), "aaspaas");
    Click("AasPaasGameplayManager.duelHomeButton");
    client->Settle();
    ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel"));

    // ByPaas at 1000.
    ASSERT_NO_FATAL_FAILURE(EnterAndPay(3, {2}, "bypaas", "byPaasTitle"));
    EXPECT_EQ(client->Prefs()["GamePrice"], "1000");
    ASSERT_NO_FATAL_FAILURE(PlayThreeSets());
    ExpectOutcomeIsTheServers("ByPaas", 1000);

    // Home goes home.
    const std::string home = client->Visible("AasPaasGameplayManager.homeOnWinButton")
                                 ? "AasPaasGameplayManager.homeOnWinButton"
                                 : "AasPaasGameplayManager.homeOnLostButton";
    Click(home);
    client->Settle();
    client->DismissOffer();
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    EXPECT_FALSE(client->OnScreen("UIManager.gameLoadPanel"));
}

}  // namespace
}  // namespace testkit
