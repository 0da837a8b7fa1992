// The number-draw game's money paths against a scripted server: the debit, the Blind submit,
// the quiz report, and what the player sees when the server fails or answers oddly.

#include "api/records/QuizDetails.h"
#include "core/UserDetails.h"
#include "numberdraw/tests/NumberDrawFixture.h"

namespace numberdraw_test {
namespace {

using NumberDrawFaults = NumberDrawScreen;

// The first draw request fails, then the server is mended and the player tries again. The failure
// must leave a usable settings panel: overlay down, quiz panel out, Enter Quiz still pressable.
TEST_F(NumberDrawFaults, AFailedDrawRequestLowersTheOverlayAndMaySendAgain) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        int message;
    };
    // The message depends on whether the answer could be read. A 500 and a 200 with HTML both give
    // 30 and a retry button, while a readable refusal gives 11 and no retry.
    for (const Case& c : {Case{"server error", 500, "", 30}, Case{"refused", 200, R"({"Status":"Error"})", 11},
                          Case{"not JSON", 200, "<html>busy</html>", 30}}) {
        SCOPED_TRACE(c.name);
        server.Answer(kDraw, c.body, c.status);
        // The baseline is taken per row, so the final check does not depend on what earlier rows
        // sent.
        const int draws = server.CountOf(kDraw);
        Build();
        Choose(Price::Rs100, Type::Seen, Turn::MultiClick);
        EnterQuiz();
        EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
        EXPECT_EQ(ShownMessage(), c.message);
        EXPECT_EQ(RetryOffered(), c.message != 11) << "a server that failed is asked again from its panel";
        EXPECT_FALSE(PanelIn(game->quizGameplayPanel));
        EXPECT_TRUE(settingsPanel->enterQuizButton->interactable);
        server.Answer(kDraw, Draw("3", "8", "15", "22", "40", "7"));
        engine->Advance(3.5);
        // A refusal shows no retry button, so that row goes back through Enter Quiz. Either way
        // one more request must follow.
        if (RetryOffered())
            ui->serverTroubleRetryButton->Click();
        else
            EnterQuiz();
        Settle();
        EXPECT_TRUE(PanelIn(game->quizGameplayPanel)) << "the second press reaches the quiz";
        // One failed request plus one good one makes two; a higher count would mean the client had
        // asked again by itself.
        EXPECT_EQ(server.CountOf(kDraw), draws + 2);
        NextRow();
    }
}

// Each row spoils one number of an otherwise playable draw: a black 69, a 0, 8 twice, a red 26, a
// fraction, a null, text, a negative. The Blind test below submits 68 and 25, so 69 and 26 sit
// just past accepted numbers.
TEST_F(NumberDrawFaults, ADrawThatCannotBePlayedStartsNoGame) {
    for (const std::string& draw : {Draw("3", "8", "15", "22", "69", "7"), Draw("0", "8", "15", "22", "40", "7"),
                                    Draw("3", "8", "8", "22", "40", "7"), Draw("3", "8", "15", "22", "40", "26"),
                                    Draw("3", "8", "15", "22", "40.5", "7"), Draw("3", "8", "15", "22", "null", "7"),
                                    Draw("\"x\"", "8", "15", "22", "40", "7"), Draw("3", "8", "15", "22", "-4", "7")}) {
        SCOPED_TRACE(draw);
        server.Answer(kDraw, draw);
        Build();
        Choose(Price::Rs100, Type::Seen, Turn::MultiClick);
        EnterQuiz();
        EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
        // The reply itself is a 200 with Status OK, so message 11 here comes from the numbers
        // alone.
        EXPECT_EQ(ShownMessage(), 11);
        EXPECT_FALSE(PanelIn(game->quizGameplayPanel));
        // In the first row four good numbers come before the 69, so an empty list shows that no
        // part of the draw was kept.
        EXPECT_TRUE(holder->drawBlackNumbers.empty());
        NextRow();
    }
}

TEST_F(NumberDrawFaults, OneDebitWithTheGamesDescription) {
    struct Case {
        Type type;
        const char* description;
    };
    for (const Case& c : {Case{Type::Seen, "Seen Game Played"}, Case{Type::Blind, "Blind Game Played"}}) {
        // Counted before the screen is built, so a debit sent too early, while building or
        // choosing, would also break the total of one.
        const int debits = server.CountOf(kCoins);
        Build();
        Choose(Price::Rs500x2, c.type, Turn::MultiClick);
        EnterQuiz();
        PassQuiz();
        EXPECT_EQ(server.CountOf(kCoins), debits + 1);
        const std::string body = server.LastBody(kCoins);
        EXPECT_NE(body.find(std::string("\"Description\":\"") + c.description + "\""), std::string::npos) << body;
        // The Rs500x2 price goes out as a single debit of 1000, not as two of 500.
        EXPECT_NE(body.find("\"Amount\":1000"), std::string::npos) << body;
        // 501 is the UserNumberId in the fixture's scripted draw, so the debit is tied to the
        // numbers that were drawn.
        EXPECT_NE(body.find("\"UserNumberId\":501"), std::string::npos) << body;
        EXPECT_NE(body.find("\"TransactionType\":0"), std::string::npos) << body;
        // The label takes TotalAmount from the debit's answer. The fixture starts the balance at
        // 1500, so a sum done by the client would show 500 instead of 900.
        EXPECT_EQ(game->coinsAmountText->text, "900");
        EXPECT_FALSE(game->blocker->ActiveSelf());
        NextRow();
    }
}

// The quiz is already passed when the debit fails, so the player is on the game screen with an
// unpaid entry. The blocker has to stay up until a retry is paid, and the quiz must not be
// reported before that.
TEST_F(NumberDrawFaults, AFailedDebitKeepsPickingShutUntilItIsPaid) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        int message;
    };
    // A short balance has its own message, 15; another refusal such as AlreadyPaid falls to the
    // general 11, and a server error to 30.
    for (const Case& c :
         {Case{"server error", 500, "", 30}, Case{"short", 200, R"({"Status":"InsufficientBalance"})", 15},
          Case{"refused", 200, R"({"Status":"AlreadyPaid"})", 11}}) {
        SCOPED_TRACE(c.name);
        server.Answer(kCoins, c.body, c.status);
        const int debits = server.CountOf(kCoins);
        Build();
        Choose(Price::Rs100, Type::Seen, Turn::SingleClick);
        EnterQuiz();
        PassQuiz();
        EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
        EXPECT_EQ(ShownMessage(), c.message);
        EXPECT_TRUE(game->blocker->ActiveSelf()) << "no picking on an unpaid entry";
        EXPECT_TRUE(game->retryPanel->ActiveSelf());
        EXPECT_EQ(reports, 0);
        // The total arrives as the text 1400 and must be shown grouped, as 1,400.
        server.Answer(kCoins, R"({"Status":"OK","Result":{"TotalAmount":"1400"}})");
        game->retryButton->Click();
        Settle();
        // The failed debit and the retried one; the retry must not send more than one.
        EXPECT_EQ(server.CountOf(kCoins), debits + 2);
        EXPECT_FALSE(game->blocker->ActiveSelf());
        EXPECT_FALSE(game->retryPanel->ActiveSelf());
        EXPECT_EQ(game->coinsAmountText->text, "1,400");
        NextRow();
    }
}

// A failed quiz still costs the stake. The flag and OnWrongAnswer stand in for the quiz's own
// ending, and the debit and the report both have to follow from that one call.
TEST_F(NumberDrawFaults, AFailedQuizIsDebitedAndReportedOnce) {
    Build();
    Choose(Price::Rs100, Type::Seen, Turn::MultiClick);
    EnterQuiz();
    quiz->isQuizSuccess = false;
    game->OnWrongAnswer();
    // The end panel comes after the loss has been shown for lostShowTime, so the wait runs a
    // second past it.
    Settle(data.lostShowTime + 1);
    EXPECT_EQ(server.CountOf(kCoins), 1);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(PanelIn(game->endGamePanel));
    EXPECT_TRUE(game->lostResultPanel->ActiveSelf());
    EXPECT_TRUE(game->lostMessages[1]->ActiveSelf());
    EXPECT_FALSE(game->lostMessages[0]->ActiveSelf());
    EXPECT_EQ(game->lostPopupImage->sprite, game->lostPopupSpritePurple);
    EXPECT_FALSE(game->blindResultPanel->ActiveSelf());
}

TEST_F(NumberDrawFaults, AFailedBlindSubmitKeepsTheNumbersAndMaySendAgain) {
    server.Answer(kSaveBlind, "", 500);
    Build();
    Choose(Price::Rs100, Type::Blind, Turn::TouchPad);
    EnterQuiz();
    PassQuiz();
    // The buttons are indexed from zero, so number 68 is button 67; likewise red button 24 below
    // is number 25.
    for (int n : {1, 2, 3, 4, 68}) game->balckDiceButtonsList[static_cast<std::size_t>(n - 1)]->Click();
    game->redDiceButtonsList[24]->Click();
    game->numGoButton->Click();
    Settle();
    EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
    EXPECT_EQ(ShownMessage(), 30);
    EXPECT_TRUE(game->retryPanel->ActiveSelf());
    // No dice may roll for numbers the server has not saved; the five black ones are expected
    // after the retry succeeds.
    EXPECT_TRUE(game->blackEffectDices.empty());
    EXPECT_EQ(reports, 0);
    server.Answer(kSaveBlind, R"({"Status":"OK","Result":{"UserNumberId":777}})");
    game->retryButton->Click();
    Settle(8);
    EXPECT_EQ(server.CountOf(kSaveBlind), 2);
    // The retry is pressed without picking again, so 68 and 25 in this body prove that the picks
    // outlived the failure.
    const std::string body = server.LastBody(kSaveBlind);
    EXPECT_NE(body.find("\"B5\":68"), std::string::npos) << body;
    EXPECT_NE(body.find("\"R1\":25"), std::string::npos) << body;
    EXPECT_EQ(game->blackEffectDices.size(), 5u);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(PanelIn(game->endGamePanel));
    EXPECT_TRUE(game->blindResultPanel->ActiveSelf());
    // Checked before the comparison, because two empty labels would also be equal.
    EXPECT_FALSE(game->blindResultTimeText->text.empty());
    EXPECT_EQ(game->blindResultTimeText->text, game->resultTimeEnText->text) << "the time to the draw that decides it";
    EXPECT_EQ(game->yourBlackNumbers[4]->GetComponentInChildren<engine::Label>()->text, "68");
    // Retrying the submit must not pay for the entry a second time.
    EXPECT_EQ(server.CountOf(kCoins), 1);
}

TEST_F(NumberDrawFaults, UnknownSeenNumbersClaimNoResult) {
    // Has to be scripted before Build, since the screen asks for the seen numbers while it is
    // being built.
    server.Answer(kSeen, "", 500);
    Build();
    ASSERT_TRUE(game->winningBlackNumbers.empty());
    Choose(Price::Rs100, Type::Seen, Turn::SingleClick);
    EnterQuiz();
    PassQuiz();
    for (int press = 0; press < 5; ++press) game->singleClickBlackButton->Click();
    game->singleClickRedButton->Click();
    Settle(data.lostShowTime + 1);
    // One ask came from building the screen, the other when the picks were complete.
    EXPECT_EQ(server.CountOf(kSeen), 2) << "asked again before matching";
    EXPECT_TRUE(PanelIn(game->endGamePanel));
    EXPECT_TRUE(game->pendingResultPanel->ActiveSelf());
    EXPECT_FALSE(game->lostResultPanel->ActiveSelf());
    EXPECT_FALSE(game->winResultPanel->ActiveSelf());
    // The player's own numbers are still shown: 3 is B1 of the fixture's draw.
    EXPECT_EQ(game->targetNos->GetChild(0)->GetComponentInChildren<engine::Label>()->text, "3");
    EXPECT_EQ(reports, 1);
    game->pendingReplayButton->Click();
    engine->Step(2);
    EXPECT_EQ(engine->MainScreen().reloads, 1) << "its Replay plays again";
}

TEST_F(NumberDrawFaults, SeenNumbersThatArriveOnTheSecondAskAreMatched) {
    // The 500 answers the ask made during Build, and the numbers answer the one made before
    // matching.
    server.AnswerInTurn(
        kSeen, {{500, ""}, {200, R"({"Status":"OK","Result":{"B1":8,"B2":15,"B3":22,"B4":50,"B5":61,"R1":9}})"}});
    Build();
    Choose(Price::Rs100, Type::Seen, Turn::SingleClick);
    EnterQuiz();
    PassQuiz();
    for (int press = 0; press < 5; ++press) game->singleClickBlackButton->Click();
    game->singleClickRedButton->Click();
    Settle();
    EXPECT_TRUE(game->isCombinationMatched);
    // The draw 3, 8, 15, 22, 40 shares 8, 15 and 22 with the seen numbers; red 7 against 9 does
    // not count here.
    EXPECT_EQ(game->blackMatchCount, 3);
}

// The end panel must follow the server's credit row, both for win or loss and for the amount, even
// where the client's own matching says otherwise.
TEST_F(NumberDrawFaults, TheServersCreditWinsOverTheClientsSum) {
    struct Case {
        const char* name;
        std::string draw;
        std::string ledger;
        bool won;
        std::string shown;
    };
    // Builds a ledger with one credit row for draw 501. The balance stays at 2150 whatever the
    // amount, so the label check below cannot pass by adding the credit up.
    const auto row = [](const char* description, int amount) {
        return std::string(
                   R"({"Status":"OK","Result":{"TotalCoin":"2150","Winning":"0","LastMonthWinning":"0","CoinList":[)") +
               R"({"CoinTransactionId":9,"UserId":42,"GameType":0,"TransactionType":1,"Amount":)" +
               std::to_string(amount) + R"(,"TransactionDate":"2026-12-24T10:00:00","Description":")" + description +
               R"(","IsBonus":false,"UserNumberId":501,"RefNumber":""}]}})";
    };
    // The draw sets what the client would work out and the row sets what the server paid. In the
    // last case three blacks match, yet a Cashback row of 25 must show the lost panel.
    const Case cases[] = {
        {"same win", Draw("3", "8", "15", "22", "40", "7"), row("Seen Game Won", 350), true, "350"},
        {"server paid more", Draw("3", "8", "15", "22", "40", "7"), row("Seen Game Won", 1000), true, "1,000"},
        {"client lost, server won", Draw("1", "2", "3", "4", "5", "6"), row("Seen Game Won", 200), true, "200"},
        {"client won, server cashback", Draw("3", "8", "15", "22", "40", "7"), row("Cashback", 25), false, "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Answer(kDraw, c.draw);
        server.Answer(kMyCoins, c.ledger);
        Build();
        Choose(Price::Rs100, Type::Seen, Turn::SingleClick);
        EnterQuiz();
        PassQuiz();
        for (int press = 0; press < 5; ++press) game->singleClickBlackButton->Click();
        game->singleClickRedButton->Click();
        Settle(8);
        EXPECT_EQ(reports, 1);
        EXPECT_TRUE(PanelIn(game->endGamePanel));
        EXPECT_EQ(game->winResultPanel->ActiveSelf(), c.won);
        EXPECT_EQ(game->lostResultPanel->ActiveSelf(), !c.won);
        EXPECT_EQ((c.won ? game->wonCoinsAmount : game->cashbackAmountText)->text, c.shown);
        EXPECT_EQ(game->coinsAmountText->text, "2,150") << "the balance after the credit";
        NextRow();
        api::QuizDetails::Reset();
    }
}

}  // namespace
}  // namespace numberdraw_test
