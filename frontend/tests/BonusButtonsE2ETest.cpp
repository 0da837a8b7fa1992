// The buttons that promised what was not there, in the real window, in English and Hindi: the
// bonus card's Avail opens the game the bonuses come from, and Add coins says how coins come.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testkit/WindowClient.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

// Plays one path per language on a fresh server and a fresh client folder: choose the language,
// sign up, clear the home screen, then press the two buttons. The steps build on each other: the
// language is set before sign-up, and Add coins is pressed only after Avail has brought up the
// game panel. Screenshots carry the language in their names, so the two runs do not overwrite each
// other.
class BonusButtons : public WindowFixtureOn<::testing::TestWithParam<const char*>> {
protected:
    BonusButtons() : WindowFixtureOn("bonus-buttons", false) {}
};

TEST_P(BonusButtons, AvailOpensTheGameAndAddCoinsSaysHowCoinsCome) {
    const std::string language = GetParam();
    // Declared before the client, so it is destroyed after it: the client never outlives the
    // server whose address it was given.
    GameServerProcess server(FreshFolder("server"));
    WindowClient client(FreshFolder("phone"), server.Url(), FreshFolder("log") / "vandrel.err");
    client.Settle();
    if (language == "hi") {
        ASSERT_TRUE(Press(client, "UIManager.languageButtons[1]"));
    }
    client.Settle();
    ASSERT_EQ(SignUpToHome(client, server, "9500000083"), "");
    ClearHome(client);

    ASSERT_TRUE(Press(client, "UIManager.bonusInfoButton"));
    client.Settle();
    ASSERT_TRUE(client.Visible("UIManager.bonusInfoAvailButton"));
    Shot(client, "bonus_info_" + language + ".png");
    ASSERT_TRUE(Press(client, "UIManager.bonusInfoAvailButton"));
    client.Settle();
    // The welcome bonus panel is claimed only if it came up, as Press is asserted and needs its
    // target there.
    if (client.OnScreen("UIManager.welcomeBonusPanel")) {
        ASSERT_TRUE(Press(client, "UIManager.welcomeBonusClaimButton"));
    }
    client.Settle();
    EXPECT_TRUE(client.OnScreen("UIManager.gameLoadPanel")) << "Avail opens the number-draw game";
    EXPECT_TRUE(client.Visible("UIManager.gamesPanel[0]"));

    ASSERT_TRUE(Press(client, "GameplayManager.addCoinsButton"));
    client.Step(10);
    EXPECT_TRUE(client.Visible("UIManager.errorMessagesList[13]")) << "Add coins tells how coins come";
    Shot(client, "add_coins_" + language + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, BonusButtons, ::testing::Values("en", "hi"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

}  // namespace
}  // namespace testkit
