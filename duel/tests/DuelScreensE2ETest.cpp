// The duel in the real window under a private Xvfb, against the local game server, played with
// real SDL pointer events: the duel as entered, the stake panel, a set mid-reveal, the win and the loss, in English and
// in Hindi. With VANDREL_SCREENS_OUT set the screenshots are kept there (docs/screens/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "testkit/WindowClient.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

class DuelScreensE2E : public WindowFixture {
protected:
    DuelScreensE2E() : WindowFixture("duel-screens", false) {}

    // Home, the variant, Play, the stake, Continue, to the first pick; the stake panel is shot.
    void EnterAndPay(WindowClient& c, int variant, int stakeButton, const std::string& stakeShot) {
        ClearHome(c);
        ASSERT_TRUE(Press(c, "UIManager.gamesTypeButtons[" + std::to_string(variant - 1) + "]"));
        c.Settle();
        ClearHome(c);
        ASSERT_TRUE(c.OnScreen("AasPaasGameplayManager.aasPaasGameplayPanel"));
        if (!stakeShot.empty()) {
            const std::string suffix = stakeShot.substr(std::string("duel_stake").size());
            c.Step(30);
            Shot(c, "duel_entry" + suffix);
            // The rules, and a real swipe to the left that turns to the Hindi page.
            ASSERT_TRUE(Press(c, "AasPaasGameplayManager.howToPlayButton"));
            c.Step(40);
            Shot(c, "duel_rules" + suffix);
            // A finger's stroke takes frames: press, move and lift each arrive in a frame of their own.
            for (const char* event :
                 {R"({"type":"mousedown","at":[850,900]})", R"({"type":"mousemove","at":[500,880]})",
                  R"({"type":"mouseup","at":[200,860]})"}) {
                ASSERT_TRUE(c.Ok(std::string(R"({"op":"sdl_push","events":[)") + event + "]}"));
                c.Step(3);
            }
            c.Step(40);
            const auto flip = c.Send(R"({"op":"get","target":"AasPaasHowToPlayManager.aasPaashowToPlayAnim"})");
            const bool hindi = flip.HasMember("animator") && flip["animator"].IsObject() &&
                               std::string(flip["animator"]["state"].GetString()) == "HIIdle";
            EXPECT_TRUE(hindi) << "a left swipe on the English page turns to the Hindi page";
            Shot(c, "duel_rules_swiped" + suffix);
            ASSERT_TRUE(Press(c, "AasPaasGameplayManager.howToPlayBackButton"));
            c.Step(40);
            ASSERT_FALSE(c.OnScreen("AasPaasGameplayManager.howToPlayPanel")) << "Back closes the rules";
        }
        ASSERT_TRUE(Press(c, "AasPaasGameplayManager.playButton"));
        c.Settle();
        ASSERT_TRUE(c.OnScreen("AasPaasGameplaySettingsManager.gameSettingsPanel"));
        ASSERT_TRUE(Press(c, "AasPaasGameplaySettingsManager.priceButtons[" + std::to_string(stakeButton) + "]"));
        c.Step(30);
        if (!stakeShot.empty()) Shot(c, stakeShot);
        ASSERT_TRUE(Press(c, "AasPaasGameplaySettingsManager.continueButton"));
        c.Settle();
        c.Step(360);
    }

    // Three sets; the first is shot with the opponent's number in flight and the strip following.
    // Answers whether the contest was won.
    bool PlayThreeSets(WindowClient& c, const std::string& revealShot) {
        const int picks[] = {6, 3, 5};  // in view while the strip rests at its start
        for (int set = 0; set < 3; ++set) {
            EXPECT_TRUE(Press(c, "AasPaasGameplayManager.userNumbersToggle[" + std::to_string(picks[set] - 1) + "]"));
            EXPECT_TRUE(Press(c, "AasPaasGameplayManager.goButton"));
            c.Step(3);
            if (set == 0 && !revealShot.empty()) {
                // 5.1 s into the reveal: the opponent's number has just left the strip, which follows it.
                c.Step(60 * 5 + 6);
                Shot(c, revealShot);
            }
            c.Step(60 * 14);
            EXPECT_TRUE(
                Press(c, set < 2 ? "AasPaasGameplayManager.nextButton" : "AasPaasGameplayManager.resultButton"));
        }
        c.Step(60 * 4);
        EXPECT_TRUE(c.OnScreen("AasPaasGameplayManager.endGamePanel"));
        return c.Visible("AasPaasGameplayManager.aasPaasWinResultPanel");
    }

    // One phone: sign-up, optionally Hindi, an AasPaas duel and a ByPaas duel, the end panels shot.
    void PlayBoth(const std::string& language) {
        GameServerProcess server(FreshFolder("server-" + language),
                                 {"--joining-bonus", "5000", "--seed", "3", "--insecure-test-chance"});
        WindowClient c(FreshFolder("phone-" + language), server.Url(), FreshFolder("log-" + language) / "vandrel.err");
        c.Settle();
        ASSERT_EQ(SignUpToHome(c, server, language == "en" ? "9123456782" : "9123456783"), "");
        ClearHome(c);
        if (language == "hi") {
            ASSERT_TRUE(Press(c, "UIManager.homeLanguageButtons[1]"));
            c.Settle();
        }
        // The server decides each outcome; contests go on (a bounded number) until both panels are shot.
        bool shotWin = false;
        bool shotLoss = false;
        for (int contest = 0; contest < 6 && !(shotWin && shotLoss); ++contest) {
            const bool aasPaas = contest % 2 == 0;
            if (contest > 0) {
                ASSERT_NO_FATAL_FAILURE(HomeFromTheDuelsEnd(c, language));
            }
            ASSERT_NO_FATAL_FAILURE(EnterAndPay(c, aasPaas ? 2 : 3, contest == 0 ? 0 : 1,
                                                contest == 0 ? "duel_stake_" + language + ".png" : ""));
            const bool won = PlayThreeSets(c, contest == 0 ? "duel_reveal_" + language + ".png" : "");
            if (won ? shotWin : shotLoss) continue;
            Shot(c, std::string(won ? "duel_win_" : "duel_loss_") + language + ".png");
            (won ? shotWin : shotLoss) = true;
        }
        EXPECT_TRUE(shotWin && shotLoss) << language;
    }
};

TEST_F(DuelScreensE2E, StakeRevealWinAndLossInEnglishAndHindi) {
    ASSERT_NO_FATAL_FAILURE(PlayBoth("en"));
    ASSERT_NO_FATAL_FAILURE(PlayBoth("hi"));
}

}  // namespace
}  // namespace testkit
