// A person plays the number-draw game against the local game server, through the driver: a
// guest signs in, chooses a game, answers the quiz, picks, sees the end panel, replays and goes
// home. The server's fixed numbers decide the outcome; its ledger is read back over HTTP.

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Amounts.h"
#include "testkit/PlayFixture.h"
#include "testkit/QuizKey.h"

namespace testkit {
namespace {

// Five black numbers, then the red. 8, 15 and 22 are also in the winning draw; the losing draw
// shares none, and neither draw has red 9.
const char* const kSeenNumbers = "8,15,22,50,61,9";
const char* const kWinningDraw = "3,8,15,22,40,7";  // three black matches: 350 at 100
const char* const kLosingDraw = "1,2,3,4,5,6";      // nothing matches: 25 back at 100

// One row of the server's coin ledger. userNumberId is left empty when the server sends something
// other than an integer.
struct LedgerRow {
    std::string description;
    int amount = 0;
    std::string userNumberId;
};

struct Ledger {
    std::string totalCoin;
    std::vector<LedgerRow> rows;
    int Count(const std::string& description) const {
        int n = 0;
        for (const auto& row : rows) n += row.description == description ? 1 : 0;
        return n;
    }
    // Gives the first row with this description, or null. The pointer leads into rows, so it is
    // good only while this Ledger lives and its rows are not changed.
    const LedgerRow* Find(const std::string& description) const {
        for (const auto& row : rows) {
            if (row.description == description) return &row;
        }
        return nullptr;
    }
};

// The steps build on each other: Launch, ChooseAndEnter, AnswerQuiz, PickNumbers, AwaitEndPanel,
// then ReadLedger to compare the screen with the server. Each step expects the screen the one
// before it left.
class NumberDrawPlay : public PlayFixture {
protected:
    // The order here is not the order of the buttons; ChooseAndEnter maps one to the other.
    enum class Pick { SingleClick, MultiClick, TouchPad };

    void Launch(const char* playerNumbers) {
        // The server is started with both sets of numbers fixed, which settles the matches before
        // the player picks anything.
        StartPlay({"--seen-numbers", kSeenNumbers, "--player-numbers", playerNumbers});
        // A guest plays at once, with the joining coins.
        ASSERT_TRUE(client->Click("UIManager.guestButton").Ok()) << client->LastError();
        client->Advance(3.2);
        client->Settle();
        ASSERT_TRUE(client->OnScreen("UIManager.gameLoadPanel")) << client->ShownError();
        ClaimWelcomeBonus();
    }

    void Click(const std::string& target) {
        // A fatal assertion leaves only this helper, not the test that called it, so later steps
        // still run after a failed click and may fail in turn. The first failure is the one to
        // read.
        ASSERT_TRUE(client->Click(target).Ok()) << target << ": " << client->LastError();
        client->Step(2);
    }

    // Price 100, the type, the way of picking; the quiz panel comes in.
    void ChooseAndEnter(bool seen, Pick pick) {
        Click("GameplayManager.mainPlayButton");
        client->Advance(0.5);
        Click("GameplaySetingManager.priceButtons[0]");
        client->Advance(0.5);
        Click(seen ? "GameplaySetingManager.typeButtons[0]" : "GameplaySetingManager.typeButtons[1]");
        client->Advance(0.5);
        // MultiClick is button 0 and SingleClick button 1, the reverse of the enum, so a plain
        // cast would press the wrong one.
        const int turn = pick == Pick::MultiClick ? 0 : pick == Pick::SingleClick ? 1 : 2;
        Click("GameplaySetingManager.turnButtons[" + std::to_string(turn) + "]");
        Click("GameplaySetingManager.enterQuizButton");
        // The quiz panel comes in after the draw request has been answered, so the transfers have
        // to finish before it is looked for.
        client->Settle();
        ASSERT_TRUE(client->OnScreen("GameplayManager.quizGameplayPanel")) << client->ShownError();
    }

    // The right option of the shown question, from the question table the client received.
    int RightOption(int question) {
        // The text on the screen decides which question is meant, since the table need not be in
        // the order shown. Without a usable table or question id the answer is option 0, a guess
        // that keeps the play going.
        const std::string shown = client->TextOf("QuizManager.quizQuestionsPanel[" + std::to_string(question) +
                                                 "]/Question" + std::to_string(question));
        Answer table = client->Record("QuizDetails.questionsDict");
        if (!table.doc.HasMember("value") || !table.doc["value"].IsObject()) return 0;
        const auto& rows = table.doc["value"];
        const rapidjson::Value* pick = nullptr;
        // The search does not stop at a match, so if two rows had the same text the later one
        // would be taken.
        for (auto it = rows.MemberBegin(); it != rows.MemberEnd(); ++it) {
            const auto& row = it->value;
            if (row.HasMember("QuestionName") && row["QuestionName"].IsString() &&
                shown == row["QuestionName"].GetString()) {
                pick = &row;
            }
        }
        const std::string key = std::to_string(question);
        // When no text matches, the entry stored under the question's own index is used instead.
        if (pick == nullptr && rows.HasMember(key.c_str())) pick = &rows[key.c_str()];
        if (pick == nullptr || !pick->HasMember("QuestionId") || !(*pick)["QuestionId"].IsString()) return 0;
        // The namespace must be spelled out, because this method hides the testkit function of the
        // same name. A negative result is raised to 0 so that it still names an option.
        return std::max(0, testkit::RightOption((*pick)["QuestionId"].GetString()));
    }

    // Answers as a player: `right` questions right, the others wrong; waits on each countdown.
    void AnswerQuiz(int right) {
        // Counts from the first question: with right = 2, questions 0 and 1 are answered correctly
        // and question 2 wrongly.
        for (int q = 0; q < 3; ++q) {
            const std::string page = "QuizManager.quizQuestionsPanel[" + std::to_string(q) + "]";
            bool shown = false;
            // Up to 60 waits of a quarter second, so 15 seconds of play for a page to appear.
            for (int wait = 0; wait < 60 && !shown; ++wait) {
                // Leaving here is normal, because the quiz may end before all three questions are
                // asked. The settling at the bottom is then skipped, so callers do their own
                // waiting.
                if (!client->OnScreen("GameplayManager.quizGameplayPanel")) return;  // the quiz has ended
                shown = client->OnScreen(page);
                if (!shown) client->Advance(0.25);
            }
            if (!shown) return;
            const int correct = RightOption(q);
            // The next option, wrapping at three, is sure to be a wrong one: correct 2 gives
            // option 0.
            const int option = q < right ? correct : (correct + 1) % 3;
            // Question and option digits are joined in the name, so option 2 of question 1 is
            // Option12.
            Click(page + "/Option" + std::to_string(q) + std::to_string(option));
            client->Advance(1.5);
        }
        client->Settle();
    }

    void PickNumbers(Pick pick) {
        switch (pick) {
            case Pick::SingleClick:
                // A single click draws one number, so five presses are needed for the blacks and
                // one more for the red.
                for (int press = 0; press < 5; ++press) Click("GameplayManager.singleClickBlackButton");
                Click("GameplayManager.singleClickRedButton");
                break;
            case Pick::MultiClick:
                // One press brings all the blacks; the wait lets them come in before the red
                // button is pressed.
                Click("GameplayManager.multiClickBlackButton");
                client->Advance(2.6);
                Click("GameplayManager.multiClickRedButton");
                client->Advance(0.6);
                break;
            case Pick::TouchPad:
                // Button lists start at zero, hence n - 1: number 68 is button 67, and red button
                // 24 is number 25.
                for (int n : {5, 17, 33, 48, 68})
                    Click("GameplayManager.balckDiceButtonsList[" + std::to_string(n - 1) + "]");
                Click("GameplayManager.redDiceButtonsList[24]");
                // The go button is looked for once five blacks and a red are chosen, as nothing is
                // submitted until it is pressed.
                EXPECT_TRUE(client->Visible("GameplayManager.numGoButton"));
                Click("GameplayManager.numGoButton");
                break;
        }
        client->Settle();
    }

    // The end panel after the dice or the loss wait.
    void AwaitEndPanel() {
        // At most 80 quarter seconds, 20 in all. The loop also ends when time runs out, so the
        // assertion below is what tells the two endings apart.
        for (int wait = 0; wait < 80 && !client->OnScreen("GameplayManager.endGamePanel"); ++wait)
            client->Advance(0.25);
        client->Settle();
        ASSERT_TRUE(client->OnScreen("GameplayManager.endGamePanel"));
    }

    // Asks the server directly with the player's own id and session token, so the result owes
    // nothing to the balance or rows the client holds.
    Ledger ReadLedger() {
        auto prefs = client->Prefs();
        httplib::Client http(server->Url());
        // The stored id is put in without quotes and so goes out as a JSON number.
        const std::string body = R"({"UserId":)" + prefs["userId"] + R"(,"GameType":0})";
        auto reply = http.Post("/admin/api/Transaction/GetMyCoins", httplib::Headers{{"Authorization", prefs["token"]}},
                               body, "application/json");
        Ledger ledger;
        if (!reply || reply->status != 200) {
            // ASSERT macros need a function returning void, so the failure is added by hand and an
            // empty ledger goes back to the caller.
            ADD_FAILURE() << "the server's ledger could not be read";
            return ledger;
        }
        rapidjson::Document doc;
        doc.Parse(reply->body.c_str());
        const auto& result = doc["Result"];
        // The total may come as text or as a number; both are kept as text for core::Grouped.
        ledger.totalCoin = result["TotalCoin"].IsString() ? result["TotalCoin"].GetString()
                                                          : std::to_string(result["TotalCoin"].GetInt64());
        for (const auto& row : result["CoinList"].GetArray()) {
            LedgerRow r;
            r.description = row["Description"].GetString();
            r.amount = row["Amount"].GetInt();
            r.userNumberId = row["UserNumberId"].IsInt64() ? std::to_string(row["UserNumberId"].GetInt64()) : "";
            ledger.rows.push_back(r);
        }
        return ledger;
    }

    // Counts the client's own log lines for a quiz report, which is how a report sent twice would
    // show.
    int QuizReports() {
        int n = 0;
        for (const auto& line : client->Logs()) n += line.find("Submit Quiz Response=") != std::string::npos ? 1 : 0;
        return n;
    }

    // Replay goes back into the game area; Home from there goes to the game choice.
    void ReplayThenHome(const std::string& replayButton) {
        Click(replayButton);
        client->Settle();
        // The reload counts are totals for this client, 1 after Replay and 2 after Home, so the
        // helper fits only a client that has not reloaded before.
        EXPECT_EQ(client->Send(R"({"op":"screen"})").Number("reloads"), 1);
        EXPECT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
        EXPECT_TRUE(client->Visible("GameplayManager.mainPlayButton"));
        EXPECT_FALSE(client->OnScreen("GameplayManager.endGamePanel"));
        Click("GameplayManager.gameHomeButton");
        client->Settle();
        EXPECT_EQ(client->Send(R"({"op":"screen"})").Number("reloads"), 2);
        EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
        EXPECT_FALSE(client->OnScreen("UIManager.gameLoadPanel"));
    }

    void ExpectOneDebit(const Ledger& ledger, const std::string& description) {
        EXPECT_EQ(ledger.Count(description), 1);
        // The count check above does not stop the test, so the row may still be missing here.
        if (const LedgerRow* debit = ledger.Find(description)) {
            EXPECT_EQ(debit->amount, 100);
        }
        // Compares with the ledger passed in, so that must be read after the last change of
        // balance, credit included.
        EXPECT_EQ(client->TextOf("GameplayManager.coinsAmountText"), core::Grouped(ledger.totalCoin))
            << "the balance label";
    }
};

// The same two draws are played with both ways of clicking. The way of picking must not change the
// outcome: 350 for three blacks, 25 back for none.
TEST_F(NumberDrawPlay, SeenGamesWonAndLostByEitherClick) {
    struct Case {
        const char* name;
        const char* draw;
        Pick pick;
        bool won;
    };
    for (const Case& c : {Case{"won, single", kWinningDraw, Pick::SingleClick, true},
                          Case{"won, multi", kWinningDraw, Pick::MultiClick, true},
                          Case{"lost, single", kLosingDraw, Pick::SingleClick, false},
                          Case{"lost, multi", kLosingDraw, Pick::MultiClick, false}}) {
        SCOPED_TRACE(c.name);
        // Each row starts a new server and client, so the ledger holds this game alone and counts
        // of one are exact.
        Launch(c.draw);
        ChooseAndEnter(true, c.pick);
        AnswerQuiz(3);
        ASSERT_FALSE(client->OnScreen("GameplayManager.quizGameplayPanel")) << "the quiz is passed";
        PickNumbers(c.pick);
        AwaitEndPanel();
        // The ledger is read a little after the panel appears, to leave time for the credit to be
        // booked.
        client->Advance(2);
        client->Settle();

        const Ledger ledger = ReadLedger();
        ExpectOneDebit(ledger, "Seen Game Played");
        EXPECT_EQ(QuizReports(), 1);
        EXPECT_EQ(client->Visible("GameplayManager.winResultPanel"), c.won);
        EXPECT_EQ(client->Visible("GameplayManager.lostResultPanel"), !c.won);
        const char* credit = c.won ? "Seen Game Won" : "Cashback";
        const LedgerRow* row = ledger.Find(credit);
        // Fatal, because the row is read through the pointer just below.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(ledger.Count(credit), 1);
        const std::string shown =
            client->TextOf(c.won ? "GameplayManager.wonCoinsAmount" : "GameplayManager.cashbackAmountText");
        // The label must match the booked amount, and the next check pins that amount, so a client
        // and server wrong in the same way would still be caught.
        EXPECT_EQ(shown, std::to_string(row->amount)) << "what the server credited";
        EXPECT_EQ(shown, c.won ? "350" : "25");
        ReplayThenHome(c.won ? "GameplayManager.winReplayButton" : "GameplayManager.lostReplayButton");
        EXPECT_EQ(client->Quit(), 0);
    }
}

TEST_F(NumberDrawPlay, ABlindGameByTouchpad) {
    Launch(kWinningDraw);
    ChooseAndEnter(false, Pick::TouchPad);
    // Two right answers out of three are enough to open picking.
    AnswerQuiz(2);
    PickNumbers(Pick::TouchPad);
    AwaitEndPanel();
    // The stake is booked but no result yet, so the ledger has the debit and the end panel shows
    // neither a win nor a loss.
    const Ledger ledger = ReadLedger();
    ExpectOneDebit(ledger, "Blind Game Played");
    EXPECT_EQ(QuizReports(), 1);
    EXPECT_TRUE(client->Visible("GameplayManager.blindResultPanel"));
    EXPECT_FALSE(client->Visible("GameplayManager.winResultPanel"));
    EXPECT_FALSE(client->Visible("GameplayManager.lostResultPanel"));
    EXPECT_EQ(ledger.Count("Blind Game Won"), 0) << "decided at the next draw";
    ReplayThenHome("GameplayManager.blindRightAnsReplayButton");
}

TEST_F(NumberDrawPlay, AFailedQuizLosesTheStakeOnly) {
    Launch(kWinningDraw);
    ChooseAndEnter(true, Pick::SingleClick);
    // With no right answer the game goes straight to the end panel, so there is no picking step
    // here.
    AnswerQuiz(0);
    AwaitEndPanel();
    const Ledger ledger = ReadLedger();
    ExpectOneDebit(ledger, "Seen Game Played");
    EXPECT_EQ(QuizReports(), 1);
    EXPECT_TRUE(client->Visible("GameplayManager.lostResultPanel"));
    EXPECT_TRUE(client->Visible("GameplayManager.lostMessages[1]"));
    EXPECT_FALSE(client->Visible("GameplayManager.lostMessages[0]"));
    // This is where a failed quiz differs from a lost match: a draw with no matches brings 25
    // back, a failed quiz nothing.
    EXPECT_EQ(ledger.Count("Cashback"), 0);
    EXPECT_EQ(ledger.Count("Seen Game Won"), 0);
    ReplayThenHome("GameplayManager.lostReplayButton");
}

// Every balance label against the server's ledger after each step of a session: the guest's
// joining coins, three lost Seen games and the loss bonus they bring, and a duel.
TEST_F(NumberDrawPlay, EveryBalanceLabelIsTheServersAfterEachStep) {
    // This session signs up a player instead of pressing the guest button, so it does not go
    // through Launch. The server has to be up first, because the client's options need its
    // address.
    server = std::make_unique<GameServerProcess>(
        FreshFolder("server"),
        std::vector<std::string>{"--seen-numbers", kSeenNumbers, "--player-numbers", kLosingDraw});
    DriverClient::Options options;
    options.dataDir = FreshFolder("phone");
    options.server = server->Url();
    client = std::make_unique<DriverClient>(options);
    client->Settle();
    client->DismissOffer();
    ASSERT_EQ(client->SignUpToHome(*server, {"9123400888", "kiran_p", "Kiran Pal", 10}), "");
    client->DismissOffer();
    // The bonus panel may or may not be open at this point, so it is claimed only if seen; the
    // same is tried again after entering the game.
    if (client->OnScreen("UIManager.welcomeBonusPanel")) Click("UIManager.welcomeBonusClaimButton");
    client->Settle();
    const std::string home = "/Root/gameTypePanel/homeHeader/homeCoinsAmountText";
    // Reads the ledger afresh at each step and holds all the given labels against that one total,
    // so no expected balance has to be worked out in the test.
    const auto expectLabels = [&](const char* step, std::initializer_list<const char*> labels) {
        SCOPED_TRACE(step);
        client->Advance(0.2);
        const std::string told = core::Grouped(ReadLedger().totalCoin);
        for (const char* label : labels) EXPECT_EQ(client->TextOf(label), told) << label;
    };
    expectLabels("sign-up", {home.c_str()});
    Click("UIManager.gamesTypeButtons[0]");
    client->Settle();
    if (client->OnScreen("UIManager.welcomeBonusPanel")) Click("UIManager.welcomeBonusClaimButton");
    client->Settle();
    expectLabels("the game", {"GameplayManager.coinsAmountText"});
    // A losing game costs 100 and returns 25, so three of them take 75 each, 225 together, before
    // the bonus.
    for (int game = 0; game < 3; ++game) {
        ChooseAndEnter(true, Pick::MultiClick);
        AnswerQuiz(3);
        PickNumbers(Pick::MultiClick);
        AwaitEndPanel();
        client->Advance(2);
        client->Settle();
        expectLabels("a lost Seen game", {"GameplayManager.coinsAmountText"});
        // The first two games replay in place; the third goes home, which is where the loss bonus
        // is announced.
        Click(game < 2 ? "GameplayManager.lostReplayButton" : "GameplayManager.exitPanelHomeButton");
        client->Settle();
    }
    // Home after the third loss: the bonus is credited and announced with what was booked.
    ASSERT_TRUE(client->OnScreen("UIManager.consecutiveLostBonusPanel")) << client->ShownError();
    // Kept in a variable because bonus points into its rows; calling Find on a temporary would
    // leave the pointer dangling.
    const Ledger ledger = ReadLedger();
    const LedgerRow* bonus = ledger.Find("Bonus");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(client->TextOf("UIManager.lostBonusText"),
              std::to_string(bonus->amount) + " coins have been added to your wallet.");
    // Both labels are checked in one step, so the bonus must have reached the game's header as
    // well as the home one.
    expectLabels("the loss bonus", {"GameplayManager.coinsAmountText", home.c_str()});
    Click("UIManager.consecutiveLostBonusClaimButton");
    client->Settle();

    // A duel at 100: the stake panel's balance after payment, and home after the result.
    Click("UIManager.gamesTypeButtons[1]");
    client->Settle();
    client->DismissOffer();
    Click("AasPaasGameplayManager.playButton");
    client->Settle();
    Click("AasPaasGameplaySettingsManager.priceButtons[0]");
    Click("AasPaasGameplaySettingsManager.continueButton");
    client->Settle();
    expectLabels("the duel's stake", {"AasPaasGameplaySettingsManager.coinsAmountText"});
    client->Advance(6);
    for (int set = 0; set < 3; ++set) {
        // A different number for each set: toggles 3, 4 and 5.
        Click("AasPaasGameplayManager.userNumbersToggle[" + std::to_string(3 + set) + "]");
        Click("AasPaasGameplayManager.goButton");
        client->Settle();
        client->Advance(14);
        // The first two sets lead on to another; after the third the result button takes the place
        // of Next.
        Click(set < 2 ? "AasPaasGameplayManager.nextButton" : "AasPaasGameplayManager.resultButton");
    }
    client->Advance(4);
    client->Settle();
    expectLabels("the duel's result", {"AasPaasGameplaySettingsManager.coinsAmountText"});
    // The test does not fix who wins the duel, so it presses whichever home button is showing. The
    // balance checks hold either way, as they follow the ledger.
    Click(client->Visible("AasPaasGameplayManager.homeOnWinButton") ? "AasPaasGameplayManager.homeOnWinButton"
                                                                    : "AasPaasGameplayManager.homeOnLostButton");
    client->Settle();
    expectLabels("home after the duel", {home.c_str()});
}

}  // namespace
}  // namespace testkit
