// The duel's number strip and sets in the real window under a private Xvfb, against the local game
// server, with a person's pointer and keys from xdotool: the wheel, a slow drag and a flick move
// the strip and it comes to rest on whole numbers, a press takes the number it shows selected,
// Enter presses Go, Next and Result, a tap ends a reveal's wait, and both cards keep the score.
// With VANDREL_SCREENS_OUT set the screenshots are kept there (docs/screens/).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "testkit/WindowClient.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

constexpr const char* kDuel = "AasPaasGameplayManager.";

class DuelStripWindowE2E : public WindowFixture {
protected:
    DuelStripWindowE2E() : WindowFixture("duel-strip-screens", true) {}

    float StripX(WindowClient& c) {
        auto got = c.Send(std::string(R"({"op":"get","target":")") + kDuel + R"(numberStrip"})");
        return got.HasMember("scroll") ? static_cast<float>(got["scroll"][0].GetDouble()) : -1;
    }

    // The strip's content offset in units from its left end, and whether it rests on a whole cell.
    static constexpr float kCell = 125;
    static constexpr float kRange = 8 * kCell / 0.13f;
    float Offset(WindowClient& c) { return StripX(c) * kRange; }
    bool OnACell(float offset) {
        return std::fabs(std::remainder(offset, kCell)) < 0.5f || std::fabs(offset - kRange) < 0.5f;
    }
    // Frames until the strip stops moving (at most four seconds).
    void Rest(WindowClient& c) {
        float last = -1;
        for (int i = 0; i < 40; ++i) {
            c.Step(6);
            const float now = Offset(c);
            if (std::fabs(now - last) < 0.01f) return;
            last = now;
        }
    }

    void SignUpAndPay(WindowClient& c, const GameServerProcess& server, const std::string& number,
                      const std::string& language) {
        c.Settle();
        ASSERT_EQ(SignUpToHome(c, server, number), "");
        ClearHome(c);
        if (language == "hi") {
            ASSERT_TRUE(Press(c, "UIManager.homeLanguageButtons[1]"));
            c.Settle();
            ClearHome(c);
        }
        ASSERT_TRUE(Press(c, "UIManager.gamesTypeButtons[1]"));
        c.Settle();
        ClearHome(c);
        ASSERT_TRUE(Press(c, std::string(kDuel) + "playButton"));
        c.Settle();
        ASSERT_TRUE(Press(c, "AasPaasGameplaySettingsManager.priceButtons[0]"));
        c.Step(30);
        ASSERT_TRUE(Press(c, "AasPaasGameplaySettingsManager.continueButton"));
        c.Settle();
        c.Step(360);
        if (!c.Visible(std::string(kDuel) + "movingEffect")) Shot(c, "duel_strip_not_open_" + language + ".png");
        ASSERT_TRUE(c.Visible(std::string(kDuel) + "movingEffect")) << "the strip is open";
    }

    // The first toggle wholly inside the strip's view, from the left, and its number.
    int FirstNumberInView(WindowClient& c) {
        auto view = c.Send(std::string(R"({"op":"get","target":")") + kDuel + R"(numberStrip"})");
        const double left = view["pageRect"][0].GetDouble();
        for (int k = 0; k < 68; ++k) {
            auto t = c.Send(std::string(R"({"op":"get","target":")") + kDuel + "userNumbersToggle[" +
                            std::to_string(k) + R"(]"})");
            if (t.HasMember("pageRect") && t["pageRect"][0].GetDouble() >= left - 0.5) return k + 1;
        }
        return -1;
    }

    // Seconds of the game's clock from Go to Next (or Result), in steps of 0.1 s; a tap after
    // `tapAfter` seconds when it is not negative.
    double SetSeconds(WindowClient& c, const std::string& next, double tapAfter) {
        double seconds = 0;
        bool tapped = false;
        while (seconds < 30 && !c.Visible(next)) {
            if (!tapped && tapAfter >= 0 && seconds >= tapAfter) {
                Xdo("mousemove 540 700 click 1");
                tapped = true;
            }
            c.Step(6);
            seconds += 0.1;
        }
        return seconds;
    }
};

// The wheel, a slow drag and a flick in English and in Hindi; the number pressed is the one
// taken; Enter presses Go, Next and Result; a tap hurries a reveal; the score stays on the cards.
TEST_F(DuelStripWindowE2E, WheelDragFlickEnterTapAndTheScore) {
    for (const std::string language : {"en", "hi"}) {
        SCOPED_TRACE(language);
        GameServerProcess server(FreshFolder("server-" + language),
                                 {"--joining-bonus", "5000", "--seed", "3", "--insecure-test-chance"});
        WindowClient c(FreshFolder("phone-" + language), server.Url(), FreshFolder("log-" + language) / "vandrel.err");
        ASSERT_NO_FATAL_FAILURE(SignUpAndPay(c, server, language == "en" ? "9123456711" : "9123456712", language));
        c.Step(20);
        Shot(c, "duel_strip_" + language + ".png");

        // The vertical wheel over the strip: three notches onwards, three numbers.
        const auto [sx, sy] = ScreenCentre(c, std::string(kDuel) + "numberStrip");
        Xdo("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
        c.Step(2);
        for (int notch = 0; notch < 3; ++notch) {
            Xdo("click 5");
            c.Step(2);
        }
        Rest(c);
        EXPECT_NEAR(Offset(c), 3 * kCell, 0.5f) << "one number a notch";
        Xdo("click 4");
        c.Step(2);
        Rest(c);
        EXPECT_NEAR(Offset(c), 2 * kCell, 0.5f) << "and back";

        // A slow drag held still before the lift moves with the finger and rests on a number.
        Xdo("mousemove " + std::to_string(sx + 200) + " " + std::to_string(sy) + " mousedown 1");
        c.Step(2);
        for (int i = 1; i <= 10; ++i) {
            Xdo("mousemove " + std::to_string(sx + 200 - 17 * i) + " " + std::to_string(sy));
            c.Step(2);
        }
        c.Step(20);
        const float held = Offset(c);
        // 170 window pixels are 255 units on the 1080-wide reference screen.
        EXPECT_NEAR(held, 2 * kCell + 255, 8) << "the strip follows the finger";
        Xdo("mouseup 1");
        c.Step(2);
        Rest(c);
        EXPECT_TRUE(OnACell(Offset(c))) << Offset(c);
        EXPECT_LT(std::fabs(Offset(c) - held), kCell / 2 + 1) << "no coasting after a finger held still";

        // A flick: the finger goes fast and lifts while moving; the strip carries on past it.
        const float beforeFlick = Offset(c);
        Xdo("mousemove " + std::to_string(sx + 250) + " " + std::to_string(sy) + " mousedown 1 mousemove " +
            std::to_string(sx + 100) + " " + std::to_string(sy) + " mousemove " + std::to_string(sx - 50) + " " +
            std::to_string(sy) + " mouseup 1");
        c.Step(2);
        const float lifted = Offset(c);
        Rest(c);
        const float flicked = Offset(c);
        EXPECT_GT(lifted, beforeFlick + 400) << "the content followed the finger";
        EXPECT_GT(flicked, lifted + 2 * kCell) << "and carried on";
        EXPECT_TRUE(OnACell(flicked)) << flicked;
        Shot(c, "duel_strip_flicked_" + language + ".png");

        // The number pressed is the number shown chosen, on the strip and on the player's card,
        // and the number Go sends.
        const int number = FirstNumberInView(c) + 2;
        ASSERT_GT(number, 2);
        const auto [nx, ny] =
            ScreenCentre(c, std::string(kDuel) + "userNumbersToggle[" + std::to_string(number - 1) + "]");
        Xdo("mousemove " + std::to_string(nx) + " " + std::to_string(ny) + " click 1");
        c.Step(6);
        auto toggle = c.Send(std::string(R"({"op":"get","target":")") + kDuel + "userNumbersToggle[" +
                             std::to_string(number - 1) + R"(]"})");
        EXPECT_TRUE(toggle.HasMember("isOn") && toggle["isOn"].GetBool()) << number;
        EXPECT_EQ(c.TextOf(std::string(kDuel) + "player1NumberText"), std::to_string(number));
        Shot(c, "duel_strip_picked_" + language + ".png");

        // Enter is Go; the server took the number pressed.
        Xdo("key Return");
        c.Step(4);
        auto saved = c.Send(R"({"op":"record","name":"SavedContestDetails.myUserNo"})");
        ASSERT_TRUE(saved.HasMember("value"));
        EXPECT_EQ(saved["value"].GetInt(), number);
        EXPECT_TRUE(c.Visible(std::string(kDuel) + "blocker")) << "the set is revealed";

        // A tap a second in: the rest of the reveal at once.
        const double tapped = SetSeconds(c, std::string(kDuel) + "nextButton", 1.0);
        EXPECT_LT(tapped, 1.5) << "a tap ends the reveal's waits";
        c.Step(40);  // the system's number drops into its place
        Shot(c, "duel_set_score_" + language + ".png");
        const std::string p1 = c.TextOf(std::string(kDuel) + "player1ScoreText");
        const std::string p2 = c.TextOf(std::string(kDuel) + "player2ScoreText");
        EXPECT_TRUE((p1 == "1\u20130" && p2 == "0\u20131") || (p1 == "0\u20131" && p2 == "1\u20130"))
            << p1 << " " << p2;

        // Two more sets by the keyboard: Enter is Next, a number, Enter is Go; then Result.
        for (int set = 2; set <= 3; ++set) {
            Xdo("key Return");
            c.Step(4);
            ASSERT_TRUE(Press(c, std::string(kDuel) + "userNumbersToggle[" + std::to_string(set) + "]"));
            Xdo("key Return");
            c.Step(4);
            const std::string next = std::string(kDuel) + (set < 3 ? "nextButton" : "resultButton");
            SetSeconds(c, next, 0.5);
            ASSERT_TRUE(c.Visible(next)) << set;
        }
        c.Step(40);
        Shot(c, "duel_sets_done_" + language + ".png");
        int sets[2] = {0, 0};
        for (int player = 1; player <= 2; ++player) {
            for (int k = 0; k < 3; ++k) {
                auto mark = c.Send(std::string(R"({"op":"get","target":")") + kDuel + "player" +
                                   std::to_string(player) + "SetMarks[" + std::to_string(k) + R"(]"})");
                ASSERT_TRUE(mark.HasMember("sprite"));
                if (std::string(mark["sprite"].GetString()) == "icon_check") ++sets[player - 1];
            }
        }
        EXPECT_EQ(sets[0] + sets[1], 3) << "each set keeps one tick and one cross";
        EXPECT_EQ(c.TextOf(std::string(kDuel) + "player1ScoreText"),
                  std::to_string(sets[0]) + "\u2013" + std::to_string(sets[1]));
        Xdo("key Return");
        c.Step(60 * 4);
        EXPECT_TRUE(c.OnScreen(std::string(kDuel) + "endGamePanel")) << "Enter pressed Result";
    }
}

// How long a set takes from Go to Next on the game's clock, untouched and with a tap a second in
// (printed; the measure of the reveal's length).
TEST_F(DuelStripWindowE2E, SetLengthFromGoToNext) {
    GameServerProcess server(FreshFolder("server"),
                             {"--joining-bonus", "5000", "--seed", "3", "--insecure-test-chance"});
    WindowClient c(FreshFolder("phone"), server.Url(), FreshFolder("log") / "vandrel.err");
    ASSERT_NO_FATAL_FAILURE(SignUpAndPay(c, server, "9123456713", "en"));
    for (int set = 1; set <= 3; ++set) {
        ASSERT_TRUE(Press(c, std::string(kDuel) + "userNumbersToggle[" + std::to_string(set + 1) + "]"));
        ASSERT_TRUE(Press(c, std::string(kDuel) + "goButton"));
        const std::string next = std::string(kDuel) + (set < 3 ? "nextButton" : "resultButton");
        const double seconds = SetSeconds(c, next, set == 1 ? -1.0 : 1.0);
        std::printf("set %d: %.1f s from Go to %s%s\n", set, seconds, set < 3 ? "Next" : "Result",
                    set == 1 ? "" : " (a tap after 1 s)");
        ASSERT_TRUE(c.Visible(next));
        if (set < 3) {
            ASSERT_TRUE(Press(c, next));
        }
    }
}

}  // namespace
}  // namespace testkit
