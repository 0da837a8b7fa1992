// The money a player sees, in the real window under a private Xvfb against the local game server,
// with real pointer and key events from xdotool: Continue pressed three times pays one contest,
// the duel's row opens the contest, and a history of 1,000 rows scrolls to its end by the wheel and
// the keys. With VANDREL_SCREENS_OUT set the screenshots are kept there (docs/screens/).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "testkit/WindowClient.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

class WalletWindowE2E : public WindowFixture {
protected:
    WalletWindowE2E() : WindowFixture("wallet-screens", true) {}

    // The rows of the last transactions answer whose description is `description`.
    int LedgerRows(WindowClient& c, const std::string& description) {
        auto rows = c.Send(R"({"op":"record","name":"MyTransactionsManager.transactionsDict"})");
        int count = 0;
        if (rows.HasMember("value") && rows["value"].IsObject()) {
            for (auto it = rows["value"].MemberBegin(); it != rows["value"].MemberEnd(); ++it) {
                const auto& row = it->value;
                if (row.HasMember("Description") && row["Description"].IsString() &&
                    description == row["Description"].GetString())
                    ++count;
            }
        }
        return count;
    }

    void OpenTransactions(WindowClient& c) {
        ASSERT_TRUE(Press(c, "UIManager.homeAccountButton"));
        c.Settle();
        ASSERT_TRUE(Press(c, "ProfileManager.myTransactionButton"));
        c.Settle();
        c.Step(40);
        ASSERT_TRUE(c.OnScreen("ProfileManager.myTransactionPanel"));
    }
};

TEST_F(WalletWindowE2E, ContinuePressedThreeTimesPaysOnceAndTheDuelsRowShowsTheContest) {
    for (const std::string language : {"en", "hi"}) {
        SCOPED_TRACE(language);
        GameServerProcess server(FreshFolder("server-" + language), {"--seed", "5", "--insecure-test-chance"});
        WindowClient c(FreshFolder("phone-" + language), server.Url(), FreshFolder("log-" + language) / "vandrel.err");
        c.Settle();
        ASSERT_EQ(SignUpToHome(c, server, language == "en" ? "9123456791" : "9123456792"), "");
        ClearHome(c);
        ASSERT_TRUE(Press(c, "UIManager.gamesTypeButtons[1]"));
        c.Settle();
        ClearHome(c);
        ASSERT_TRUE(Press(c, "AasPaasGameplayManager.playButton"));
        c.Settle();
        ASSERT_TRUE(Press(c, "AasPaasGameplaySettingsManager.priceButtons[0]"));
        c.Step(30);
        const auto [x, y] = ScreenCentre(c, "AasPaasGameplaySettingsManager.continueButton");
        ASSERT_GT(x, 0);
        // Three quick clicks of a person's mouse on Continue.
        Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
        Xdo("click --repeat 3 --delay 60 1");
        for (int i = 0; i < 10; ++i) c.Step(6);
        c.Settle();
        c.Step(360);
        // Three sets, numbers in view while the strip rests at its start.
        for (int set = 0; set < 3; ++set) {
            EXPECT_TRUE(Press(c, "AasPaasGameplayManager.userNumbersToggle[" + std::to_string(3 + set) + "]"));
            EXPECT_TRUE(Press(c, "AasPaasGameplayManager.goButton"));
            c.Step(60 * 14);
            EXPECT_TRUE(
                Press(c, set < 2 ? "AasPaasGameplayManager.nextButton" : "AasPaasGameplayManager.resultButton"));
        }
        c.Step(60 * 4);
        ASSERT_NO_FATAL_FAILURE(HomeFromTheDuelsEnd(c, language));
        ASSERT_NO_FATAL_FAILURE(OpenTransactions(c));
        EXPECT_EQ(LedgerRows(c, "AasPaas Game Played"), 1) << "one stake in the ledger";

        int duelRow = -1;
        for (int k = 0; k < 4 && duelRow < 0; ++k) {
            const std::string row = "MyTransactionsManager.tempTransacElements[" + std::to_string(k) + "]";
            if (c.Visible(row + "/aasPaasHeader")) duelRow = k;
        }
        ASSERT_GE(duelRow, 0) << "no duel row";
        const std::string row = "MyTransactionsManager.tempTransacElements[" + std::to_string(duelRow) + "]";
        ASSERT_TRUE(c.Visible(row + "/moreDetailsButton"));
        ASSERT_TRUE(Press(c, row + "/moreDetailsButton"));
        c.Settle();
        c.Step(20);
        const std::string view = "/Root/profilePanels/myTransactionPanel/contestItem";
        ASSERT_TRUE(c.Visible(view));
        const std::string sets = c.TextOf(view + "/contestCard/contestSetsText");
        EXPECT_NE(sets.find(language == "en" ? "Set 3" : "\xE0\xA4\xB8\xE0\xA5\x87\xE0\xA4\x9F 3"), std::string::npos)
            << sets;
        Shot(c, "duel_detail_" + language + ".png");
        ASSERT_TRUE(Press(c, view + "/contestBackButton"));
        c.Settle();
    }
}

TEST_F(WalletWindowE2E, AThousandRowsScrollToTheEndByWheelAndKeys) {
    GameServerProcess server(FreshFolder("server"),
                             {"--joining-bonus", "5000", "--seed", "5", "--insecure-test-chance"});
    WindowClient c(FreshFolder("phone"), server.Url(), FreshFolder("log") / "vandrel.err");
    c.Settle();
    ASSERT_EQ(SignUpToHome(c, server, "9123456793"), "");
    ClearHome(c);
    auto id = c.Send(R"({"op":"record","name":"UserDetails.userId"})");
    ASSERT_TRUE(id.HasMember("value"));
    const std::string userId =
        id["value"].IsString() ? id["value"].GetString() : std::to_string(id["value"].GetInt64());
    // 999 small stakes after the joining bonus, each a stake of its own.
    for (int i = 0; i < 999; ++i) {
        c.Send(R"({"op":"call","api":"SetCoinsEnumerator","args":[)" + userId + R"(,0,1,0,"Seen Game Played )" +
               std::to_string(i) + R"(","0",0,false]})");
    }
    ASSERT_NO_FATAL_FAILURE(OpenTransactions(c));
    const std::string first = "MyTransactionsManager.tempTransacElements[0]/transactionIdText";
    const std::string top = c.TextOf(first);

    // The wheel over the list: the rows in view change, the rows built stay a few.
    const auto [x, y] = ScreenCentre(c, "/Root/profilePanels/myTransactionPanel/transactionList");
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
    for (int notch = 0; notch < 10; ++notch) {
        Xdo("click 5");
        c.Step(2);
    }
    c.Step(4);
    EXPECT_NE(c.TextOf(first), top) << "the wheel scrolled the list";
    auto list = c.Send(R"({"op":"get","target":"MyTransactionsManager.transactionContent"})");
    ASSERT_TRUE(list.HasMember("children"));
    EXPECT_LE(list["children"].Size(), 8u);

    // End, then PageUp and Down, as on a keyboard.
    Xdo("key End");
    c.Step(4);
    // The oldest row, the joining bonus, is in view at the end.
    bool oldest = false;
    for (unsigned k = 0; k < list["children"].Size(); ++k) {
        oldest = oldest || c.Visible("MyTransactionsManager.transactionContent/transactionTemplate[" +
                                     std::to_string(k) + "]/freeGameJoiningBonusHeader");
    }
    EXPECT_TRUE(oldest) << "End reaches the last row";
    Shot(c, "transactions_end_en.png");
    Xdo("key Prior");
    c.Step(4);
    Xdo("key Down");
    c.Step(4);
    EXPECT_FALSE(
        c.Visible("MyTransactionsManager.transactionContent/transactionTemplate[0]/freeGameJoiningBonusHeader"))
        << "PageUp left the end";
}

}  // namespace
}  // namespace testkit
