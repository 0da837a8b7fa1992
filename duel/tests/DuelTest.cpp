// The duel on the main screen built in this process, on the virtual clock, against a scripted
// game server: the set rules, the gates, a whole contest, and the failure routes.
#include <gtest/gtest.h>

#include <string>

#include "api/records/AppVersionDetails.h"
#include "api/records/GetMyTransactions.h"
#include "core/UserDetails.h"
#include "duel/AasPaasGameplayManager.h"
#include "duel/AasPaasGameplaySettingsManager.h"
#include "duel/AasPaasHowToPlayManager.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/services/ServiceSet.h"
#include "numberdraw/ContestDiceShowEffect.h"
#include "screens/tests/MainScreenFixture.h"
#include "shell/UIManager.h"

namespace {

using Duel = AasPaasGameplayManager;
using Games = core::QuickData::Games;

// One contest uses these routes in order: a create, a payment, then one save for each set. The
// same strings script the server's answers and key its request counts, so a test can prove that a
// call was never sent.
constexpr const char* kCreate = "/admin/api/Contest/ContestCreate";
constexpr const char* kSave = "/admin/api/Contest/SaveContest";
constexpr const char* kPay = "/admin/api/Transaction/AddCoinTransaction";

// ---------------------------------------------------------------------------------------------
// The rules, as tables.

struct SetCase {
    // Each row holds the variant, the system's number, player 1's pick and the opponent's pick,
    // then the expected winner and which player's number plays "Far". In every row the "Far"
    // player is the loser for AasPaas and the winner for ByPaas, ties included.
    Games game;
    int systemNo, mine, other;
    bool player1Wins;
    int farPlayer;
};

// The distance to the system's number decides a set. With 40, 37 and 45 the distances are 3 and 5,
// so player 1 wins AasPaas and loses ByPaas. With 36 and 44 both are 4, and player 1 takes the tie
// in both variants. The last row covers both ends of the strip, 1 and 68, with equal picks.
TEST(DuelRules, SetDecisionForBothVariantsAndTies) {
    const SetCase cases[] = {
        {Games::AasPaas, 40, 37, 45, true, 2},   // d1 3, d2 5: nearer wins, the opponent's is far
        {Games::ByPaas, 40, 37, 45, false, 2},   // the same numbers: the farther wins
        {Games::AasPaas, 40, 45, 37, false, 1},  // the loser's number plays "Far"
        {Games::ByPaas, 40, 45, 37, true, 1},    // the winner's number plays "Far"
        {Games::AasPaas, 40, 36, 44, true, 2},   // tie: player 1, "Far" on player 2
        {Games::ByPaas, 40, 36, 44, true, 1},    // tie: player 1, "Far" on player 1
        {Games::AasPaas, 1, 68, 68, true, 2},
    };
    for (const SetCase& c : cases) {
        const auto d = Duel::DecideSet(static_cast<int>(c.game), c.systemNo, c.mine, c.other);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->player1Wins, c.player1Wins) << c.systemNo << " " << c.mine << " " << c.other;
        EXPECT_EQ(d->farPlayer, c.farPlayer) << c.systemNo << " " << c.mine << " " << c.other;
    }
    // A game that is neither of the two variants yields no decision at all, so a caller must test
    // the optional before reading a winner from it.
    EXPECT_FALSE(Duel::DecideSet(static_cast<int>(Games::Morvale), 40, 37, 45).has_value());
}

TEST(DuelRules, StripTargets) {
    // The target is floor(n / 8) x 0.13, so it moves in steps: 8 and 15 share 0.13, and 24 begins
    // the next step after 23 at 0.39. The value is not held to 1: 68 gives 8 x 0.13 = 1.04.
    const std::pair<int, float> cases[] = {{1, 0},      {7, 0},      {8, 0.13f},  {15, 0.13f},
                                           {23, 0.26f}, {24, 0.39f}, {63, 0.91f}, {68, 1.04f}};
    for (auto [n, target] : cases) EXPECT_NEAR(Duel::StripTarget(n), target, 1e-5f) << n;
}

// ---------------------------------------------------------------------------------------------
// The screen.

std::string Created(int amountWon, int contestId = 41) {
    // The picture points at a loopback port where nothing is expected to listen, so loading it
    // fails without leaving the machine. That failure is what lets the whole contest test expect
    // the default picture for the rival.
    return R"({"Status":"OK","Result":{"ContestId":)" + std::to_string(contestId) + R"(,"UserId":7,"AmountWon":)" +
           std::to_string(amountWon) +
           R"(,"UserName":"Rival","ProfilePic":"http://127.0.0.1:1/none.png","UpdatedOn":"x"}})";
}

std::string Saved(const std::string& systemNo, const std::string& mine, const std::string& other,
                  const std::string& extra = "") {
    // The numbers are pasted in as raw JSON text, not as integers, so a test can also send 40.5 or
    // a quoted word. The extra part has to bring its own leading comma. IsGameWon is false in
    // every answer, even for sets the tests expect player 1 to win, so the expected winner follows
    // from the three numbers alone.
    return R"({"Status":"OK","Result":{"ContestDetailId":"9","ContestId":41,"SystemNo":)" + systemNo +
           R"(,"MyUserNo":)" + mine + R"(,"OtherUserNo":)" + other + R"(,"IsGameWon":false)" + extra + "}}";
}

// The balance left after a payment is the server's figure, sent as a string. It stays 900 whatever
// the stake, so a wallet text of 900 shows that the screen took the answer and did no subtraction
// of its own.
const std::string kPaid = R"({"Status":"OK","Result":{"TotalAmount":"900","CoinTransactionId":3}})";

class DuelScreen : public screens::testing::MainScreenFixture {
protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        // The default server makes every contest and accepts every payment, and a test overrides
        // just the route it wants to fail. Saves have no default here, so a test that plays sets
        // must script them itself.
        server.Answer(kCreate, Created(180));
        server.Answer(kPay, kPaid);
        // A fatal assertion inside a helper ends that helper and not its caller. The wrapper makes
        // SetUp stop too, before it reads pointers from a screen that was not built.
        ASSERT_NO_FATAL_FAILURE(Build([](engine::PreferenceStore& prefs) {
            prefs.SetString("userId", "7");
            prefs.SetInt("GameType", 0);
        }));
        duel = ui->aasPaasGameplayManager;
        ASSERT_NE(duel, nullptr);
        stake = duel->aasPaasGameplaySettingsManager;
        ASSERT_NE(stake, nullptr);
        // The wallet and the user's name are static, so they outlive a test. Setting them here
        // keeps one test's balance from deciding whether the next test's stake passes.
        api::GetMyTransactions::totalCoin = "1000";
        core::UserDetails::userName = "Asha";
    }

    void Enter(Games variant) {
        // The variant is chosen before the game is activated, and the loading panel goes straight
        // to its end state, so a test starts with the play button and needs no wait for a
        // transition.
        ui->SetGame(static_cast<int>(variant));
        ui->ActiveGame();
        ui->ActivePanelImmediately(ui->gameLoadPanel, true);
        engine->Step(2);
    }

    // Play, a stake, Continue, and the connecting pause, to the first pick.
    void StartContest(Games variant, int stakeIndex) {
        Enter(variant);
        duel->playButton->Click();
        engine->Step(1);
        ASSERT_EQ(stake->panelState, 1);
        stake->priceButtons[static_cast<std::size_t>(stakeIndex)]->Click();
        stake->continueButton->Click();
        // The three frames let the create and payment calls be answered. The six seconds then
        // cover the connecting pause, after which the number strip accepts a pick. Step counts
        // frames while Advance moves the virtual clock by seconds.
        engine->Step(3);
        engine->Advance(6);
        ASSERT_TRUE(duel->userNumbersToggle[0]->interactable) << "the strip opens after the connecting pause";
    }

    // Numbers on the strip start at 1 and the toggles at 0, so number 33 is toggle 32. Passing 0
    // would wrap to a huge index, so callers keep to 1 to 68.
    void Pick(int number) { duel->userNumbersToggle[static_cast<std::size_t>(number - 1)]->SetIsOn(true); }

    // Go, and the frames until the answer has been read.
    void Go() {
        duel->goButton->Click();
        engine->Step(3);
    }

    // Both pointers belong to the loaded main screen. A test that reloads the screen has to read
    // them again from the new UIManager before it goes on.
    Duel* duel = nullptr;
    AasPaasGameplaySettingsManager* stake = nullptr;
};

// One gate at a time is made to refuse, and panelState staying 0 shows that the stake panel did
// not open behind it. The last press meets no refusal and opens the panel.
TEST_F(DuelScreen, PlayGatesInTheirOrder) {
    Enter(Games::AasPaas);
    auto& prefs = Prefs();

    api::AppVersionDetails::minimumAppVersion = data.appVersionCode + 1;
    duel->playButton->Click();
    engine->Advance(1);
    EXPECT_TRUE(PanelIn(duel->forceUpdaterPanel));
    EXPECT_EQ(stake->panelState, 0);
    duel->forceUpdateBackButton->Click();
    engine->Advance(1);
    // The minimum version is static as well. Left raised, it would stop the presses below at the
    // update gate, and it would carry over into later tests.
    api::AppVersionDetails::minimumAppVersion = 0;

    api::GetMyTransactions::totalCoin = "99";
    duel->playButton->Click();
    engine->Step(2);
    EXPECT_TRUE(duel->plusButtonAnimator->Enabled()) << "too few coins: the add-coins highlight, no message";
    EXPECT_EQ(stake->panelState, 0);
    EXPECT_EQ(ShownMessage(), -1);

    // The count is put exactly at its limit while the coins are enough, so message 17 can come
    // only from the guest gate. That refusal sets the count back to 0, which is why the same press
    // succeeds the next time.
    prefs.SetInt("GuestGameCount", data.guestGameCountLimit);
    api::GetMyTransactions::totalCoin = "100";
    duel->playButton->Click();
    engine->Step(2);
    EXPECT_EQ(ShownMessage(), 17);
    EXPECT_EQ(prefs.GetInt("GuestGameCount"), 0) << "the guest limit restarts";
    EXPECT_EQ(stake->panelState, 0);

    duel->playButton->Click();
    engine->Advance(1);
    EXPECT_EQ(stake->panelState, 1) << "exactly 100 coins pass";
    EXPECT_TRUE(PanelIn(stake->gameSettingsPanel));
    EXPECT_TRUE(stake->coinObjects[0]->ActiveSelf());
    EXPECT_FALSE(stake->rupeeObjects[0]->ActiveSelf());
}

TEST_F(DuelScreen, StakeChoiceAndTheContinueGate) {
    Enter(Games::ByPaas);
    auto& prefs = Prefs();
    stake->OnBack();  // closed: nothing happens
    EXPECT_EQ(stake->panelState, 0);
    duel->playButton->Click();
    engine->Step(1);
    EXPECT_FALSE(stake->continueButton->interactable);

    // The stakes by index are 100, 500 and 1000 coins. Each click replaces the earlier choice, so
    // the loop ends with 1000 chosen, and the wallet checks below are made against that amount.
    const std::pair<int, int> stakes[] = {{0, 100}, {1, 500}, {2, 1000}};
    for (auto [index, coins] : stakes) {
        stake->priceButtons[static_cast<std::size_t>(index)]->Click();
        EXPECT_EQ(prefs.GetInt("GameplayAmount"), coins);
        EXPECT_EQ(prefs.GetInt("GamePrice"), coins);
        EXPECT_EQ(
            stake->priceButtons[static_cast<std::size_t>(index)]->gameObject->GetComponent<engine::Image>()->sprite,
            stake->checkPriceSprite);
    }
    EXPECT_TRUE(stake->continueButton->interactable);

    api::GetMyTransactions::totalCoin = "999";
    // Switching the highlight off first means that finding it on afterwards can be due only to
    // this press of Continue. With 999 coins against a stake of 1000, no create request may go
    // out.
    duel->plusButtonAnimator->SetEnabled(false);
    stake->continueButton->Click();
    engine->Step(3);
    EXPECT_TRUE(duel->plusButtonAnimator->Enabled());
    EXPECT_EQ(server.CountOf(kCreate), 0);

    api::GetMyTransactions::totalCoin = "1000";
    stake->continueButton->Click();
    engine->Step(4);
    EXPECT_EQ(server.CountOf(kCreate), 1) << "exactly the stake passes";
    // This is matched as one piece of text, so the order of the fields in the request matters as
    // well as their values. User 7 is the id stored in the preferences by SetUp.
    EXPECT_NE(server.LastBody(kCreate).find(R"("CoinValue":1000,"GameType":0,"UserId":7,"Condition":1)"),
              std::string::npos)
        << server.LastBody(kCreate);
    const std::string pay = server.LastBody(kPay);
    EXPECT_NE(pay.find("ByPaas Game Played"), std::string::npos) << pay;
    // The payment has to name the contest that was just made: 41 is the id in the scripted
    // creation answer. This ties the two calls together and shows that the payment waits for the
    // first answer.
    EXPECT_NE(pay.find(R"("ContestId":41)"), std::string::npos) << pay;
    EXPECT_NE(pay.find(R"("Amount":1000)"), std::string::npos) << pay;
    EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
    EXPECT_FALSE(duel->playButtonOverley->ActiveSelf());
    EXPECT_EQ(stake->coinsAmountText->text, "900");
}

TEST_F(DuelScreen, ContinuePressedThreeTimesPaysOneContest) {
    Enter(Games::AasPaas);
    duel->playButton->Click();
    engine->Step(1);
    stake->priceButtons[0]->Click();
    // For the 100 coin stake the prize is 1.8 x 100 = 180.
    EXPECT_EQ(stake->prizeText->text, "The winner gets 1.8 \u00d7 the stake: 180 coins");
    // Presses in the frames of the calls and while the paid panel slides away.
    for (int press = 0; press < 3; ++press) {
        stake->continueButton->Click();
        engine->Step(2);
    }
    // The loop presses three times, two frames apart. A further press comes once the slide has had
    // its full time, so the guard has to hold after the panel is gone and not just while the calls
    // run.
    engine->Advance(data.duration);
    stake->continueButton->Click();
    engine->Step(3);
    EXPECT_EQ(server.CountOf(kCreate), 1);
    EXPECT_EQ(server.CountOf(kPay), 1);
    EXPECT_FALSE(stake->continueButton->interactable);
}

TEST_F(DuelScreen, BackDuringAPaidContestAsksFirst) {
    int left = 0;
    // The callback counts the direct way out. It runs at once when nothing is paid, and the count
    // staying at 1 after the second press shows that a paid contest holds the player back until
    // the question is answered.
    duel->onLeave = [&left] { ++left; };
    Enter(Games::AasPaas);
    duel->duelHomeButton->Click();
    EXPECT_EQ(left, 1) << "nothing paid: straight back";
    EXPECT_FALSE(duel->leavePaidPanel->ActiveSelf());

    StartContest(Games::AasPaas, 0);
    duel->duelHomeButton->Click();
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(duel->leavePaidPanel->ActiveSelf()) << "the stake is not returned: asked first";
    duel->leavePaidNoButton->Click();
    EXPECT_FALSE(duel->leavePaidPanel->ActiveSelf());
    EXPECT_EQ(Prefs().GetInt("IsFromHome"), 0);
    duel->duelHomeButton->Click();
    duel->leavePaidYesButton->Click();
    EXPECT_EQ(Prefs().GetInt("IsFromHome"), 1) << "home by a reload, which fetches the wallet";
}

TEST_F(DuelScreen, AWholeContestRevealsEachSetInTwelveAndAHalfSecondsAndIgnoresAFourthGo) {
    // The third set carries the outcome; the creation answer's 180 is not what is shown.
    server.AnswerInTurn(kSave, {{200, Saved("40", "37", "45")},
                                {200, Saved("10", "12", "30")},
                                {200, Saved("60", "23", "61", R"(,"AmountWon":250)")}});
    StartContest(Games::AasPaas, 0);
    EXPECT_EQ(duel->setInfoText->text, "Set 1");
    EXPECT_EQ(duel->player1NameText->text, "Asha");
    EXPECT_EQ(duel->player2NameText->text, "Rival");
    EXPECT_EQ(duel->player2CashText->text, "100 coins") << "a coin stake carries the coin mark";
    EXPECT_EQ(duel->player1CashText->text, "100 coins");
    EXPECT_EQ(duel->player2DP->source, "defaultDPTexture") << "an unreachable picture shows the default";

    const int picks[] = {37, 12, 23};
    for (int set = 0; set < 3; ++set) {
        Pick(picks[set]);
        EXPECT_TRUE(duel->goOverley->ActiveSelf());
        Go();
        // The count goes up when the saved set is read, before the reveal has run. The blocker
        // covers the screen from then on, so no second pick can be made during the reveal.
        ASSERT_EQ(duel->selectionTimes, set + 1);
        EXPECT_TRUE(duel->blocker->ActiveSelf());
        EXPECT_FALSE(duel->goOverley->ActiveSelf());
        engine->Step(1);
        EXPECT_EQ(duel->generatedDices.size(), 1u) << "the player's number flies first";
        engine->Advance(5.05);
        EXPECT_EQ(duel->generatedDices.size(), 2u);
        if (set == 0) {
            // Following the opponent's 45: heads for floor(45 / 8) x 0.13 = 0.65.
            EXPECT_GT(duel->numberStrip->NormalizedPosition().x, 0.5f);
        }
        // The steps sum to 12.3 seconds plus a few frames, just short of the end, and the next 0.3
        // carries the clock past 12.5. The two checks together pin the length from both sides.
        engine->Advance(12.5 - 5.05 - 0.2);
        auto* overlay = set < 2 ? duel->nextRoundOverley : duel->resultOverley;
        EXPECT_FALSE(overlay->ActiveSelf()) << "set " << set + 1 << " ends after 12.5 s, not before";
        engine->Advance(0.3);
        ASSERT_TRUE(overlay->ActiveSelf()) << "set " << set + 1;
        EXPECT_TRUE(duel->generatedDices.empty());
        if (set == 0) {
            EXPECT_EQ(duel->player1StatusImage->sprite, duel->tickSprite);
            EXPECT_EQ(duel->player2StatusImage->sprite, duel->crossSprite);
            EXPECT_EQ(duel->player2NumAnim->State(), "Far");
            EXPECT_EQ(duel->systemNumberText->text, "40");
            // "Move" has dropped the system's number into its place, where it shows until Next.
            engine::GameObject* systemNumber = duel->systemNumAnim->gameObject;
            const engine::GameObject* place = systemNumber->Parent()->FindDescendant("systemNumberPlace");
            ASSERT_NE(place, nullptr);
            EXPECT_TRUE(systemNumber->ActiveInHierarchy());
            EXPECT_EQ(systemNumber->rect.anchoredPosition, place->rect.anchoredPosition);
            EXPECT_EQ(duel->player1NumberText->text, "37");
            EXPECT_EQ(duel->player2NumberText->text, "45");
        }
        if (set < 2) {
            duel->nextButton->Click();
            engine->Step(2);
            EXPECT_EQ(duel->setInfoText->text, "Set " + std::to_string(set + 2));
            EXPECT_EQ(duel->player1StatusImage->sprite, duel->blankSprite);
            EXPECT_FALSE(duel->blocker->ActiveSelf());
            EXPECT_FALSE(duel->systemNumAnim->gameObject->ActiveInHierarchy()) << "Next takes the system's number off";
        }
    }
    // A fourth Go sends nothing.
    Pick(5);
    // The handler is called directly, not through the button, so the limit of three sets is shown
    // to hold in the handler itself and not just in what the screen lets the player press.
    duel->OnGoClick();
    engine->Step(4);
    EXPECT_EQ(server.CountOf(kSave), 3);
    EXPECT_EQ(duel->selectionTimes, 3);

    duel->resultButton->Click();
    engine->Advance(data.winShowTime + 1);
    EXPECT_TRUE(PanelIn(duel->endGamePanel));
    EXPECT_TRUE(duel->aasPaasWinResultPanel->ActiveSelf());
    EXPECT_FALSE(duel->aasPaasByPaasLostPanel->ActiveSelf());
    // The 250 comes from the third set's answer and replaces the 180 of the creation answer. The
    // contest amount beside it is still the stake of 100.
    EXPECT_EQ(duel->wonCoinsAmount->text, "250");
    EXPECT_EQ(duel->contestAmount->text, "100");
    EXPECT_EQ(duel->contestPlayedImage->sprite, "aaspaas");
}

// The keyboard and a tap play a contest through; the cards keep each set's mark and the score.
TEST_F(DuelScreen, EnterPlaysTheSetsATapEndsTheRevealAndTheCardsKeepTheScore) {
    // The distances are 3 against 5, 20 against 2 and 2 against 40, so player 1 wins, loses and
    // wins. The score runs 1 to 0, 1 to 1 and 2 to 1, which passes through a lead, a level score
    // and a lead again.
    server.AnswerInTurn(kSave, {{200, Saved("40", "37", "45")},
                                {200, Saved("10", "30", "12")},
                                {200, Saved("60", "58", "20", R"(,"AmountWon":250)")}});
    StartContest(Games::AasPaas, 0);
    // The key is released after a frame so that each call is a fresh press. The three frames that
    // follow match those of Go, enough for the save to be answered.
    const auto enter = [this] {
        engine::Input::QueueKeyDown(engine::Key::Return);
        engine->Step(1);
        engine::Input::QueueKeyUp(engine::Key::Return);
        engine->Step(3);
    };
    const auto tapAnywhere = [this] {
        engine::Input::QueuePointerDown({540, 1400});
        engine::Input::QueuePointerUp({540, 1400});
        engine->Step(2);
    };
    const std::string dash = "\u2013";
    const struct {
        int pick;
        const char* mine;
        const char* theirs;
        bool won;
    } sets[] = {{37, "1", "0", true}, {30, "1", "1", false}, {58, "2", "1", true}};
    for (int set = 0; set < 3; ++set) {
        SCOPED_TRACE(set + 1);
        Pick(sets[set].pick);
        EXPECT_EQ(duel->player1NumberText->text, std::to_string(sets[set].pick)) << "the pick shows on the card";
        EXPECT_TRUE(duel->player1NumberText->gameObject->ActiveInHierarchy());
        enter();
        ASSERT_EQ(server.CountOf(kSave), set + 1) << "Enter presses Go";
        // Half a second into a reveal of 12.5 the tap has nearly all the waiting left to cut. The
        // overlay must then be up within two frames, with the flying numbers already cleared away.
        engine->Advance(0.5);
        tapAnywhere();
        auto* overlay = set < 2 ? duel->nextRoundOverley : duel->resultOverley;
        ASSERT_TRUE(overlay->ActiveSelf()) << "a tap ends the reveal's waits";
        EXPECT_TRUE(duel->generatedDices.empty());
        EXPECT_EQ(duel->player2NumberText->text, sets[set].won ? (set == 0 ? "45" : "20") : "12");

        const std::string own = std::string(sets[set].mine) + dash + sets[set].theirs;
        const std::string other = std::string(sets[set].theirs) + dash + sets[set].mine;
        EXPECT_EQ(duel->player1ScoreText->text, own);
        EXPECT_EQ(duel->player2ScoreText->text, other);
        // One side is made a std::string so that the text is compared. Two plain character
        // pointers would be compared by address. A level score has a colour of its own on both
        // cards, as after the second set.
        const bool level = std::string(sets[set].mine) == sets[set].theirs;
        EXPECT_EQ(duel->player1ScoreText->color, level ? duel->levelColor : duel->tickColor);
        EXPECT_EQ(duel->player2ScoreText->color, level ? duel->levelColor : duel->crossColor);
        // Every set played keeps its mark, a tick in the winning colour and a cross in the losing one.
        for (int k = 0; k <= set; ++k) {
            engine::Image* mine = duel->player1SetMarks[static_cast<std::size_t>(k)];
            engine::Image* theirs = duel->player2SetMarks[static_cast<std::size_t>(k)];
            EXPECT_EQ(mine->sprite, sets[k].won ? duel->tickSprite : duel->crossSprite) << k;
            EXPECT_EQ(theirs->sprite, sets[k].won ? duel->crossSprite : duel->tickSprite) << k;
            EXPECT_EQ(mine->color, sets[k].won ? duel->tickColor : duel->crossColor) << k;
        }
        EXPECT_EQ(duel->player2TickImage->color, sets[set].won ? duel->crossColor : duel->tickColor)
            << "the loser's cross is not green";
        enter();  // Next, then Result
        if (set < 2) {
            EXPECT_FALSE(duel->nextRoundOverley->ActiveSelf());
            EXPECT_EQ(duel->setInfoText->text, "Set " + std::to_string(set + 2));
            EXPECT_EQ(duel->player1StatusImage->sprite, duel->blankSprite);
            EXPECT_EQ(duel->player1SetMarks[static_cast<std::size_t>(set)]->sprite,
                      sets[set].won ? duel->tickSprite : duel->crossSprite)
                << "Next keeps the set's mark";
        }
    }
    engine->Advance(data.winShowTime + 1);
    EXPECT_TRUE(PanelIn(duel->endGamePanel)) << "Enter pressed Result";
    EXPECT_TRUE(duel->aasPaasWinResultPanel->ActiveSelf());

    // A tap while no set is revealed skips nothing of the next one.
    duel->SkipReveal();
    EXPECT_FALSE(duel->SetInProgress());
}

// The outcome is the server's, whatever the sets showed: the creation answer when the third set
// carries none.
TEST_F(DuelScreen, OutcomeFromTheCreationAnswerWhenTheThirdSetCarriesNone) {
    const struct {
        int amountWon;
        bool win;
    } cases[] = {{0, false}, {200, true}};
    for (const auto& c : cases) {
        server.Answer(kCreate, Created(c.amountWon));
        // Sets that player 1 wins (nearer) with an outcome of 0, and loses with 200.
        server.Answer(kSave, c.win ? Saved("40", "10", "41") : Saved("40", "39", "10"));
        StartContest(Games::AasPaas, 1);
        for (int set = 0; set < 3; ++set) {
            Pick(c.win ? 10 : 39);
            Go();
            engine->Advance(13);
            if (set < 2) duel->nextButton->Click();
            engine->Step(1);
        }
        duel->resultButton->Click();
        engine->Advance(4);
        EXPECT_EQ(duel->aasPaasWinResultPanel->ActiveSelf(), c.win) << c.amountWon;
        EXPECT_EQ(duel->aasPaasByPaasLostPanel->ActiveSelf(), !c.win) << c.amountWon;
        if (c.win) {
            EXPECT_EQ(duel->wonCoinsAmount->text, "200");
        } else {
            EXPECT_EQ(duel->winnerNameText->text, "Rival won");
        }
        // The next case plays on a fresh screen, as Replay would give it.
        Prefs().SetInt("IsReplay", 0);
        engine->MainScreen().RequestReload();
        engine->Step(2);
        // The reload builds a new screen, so the pointers kept by the fixture have to be fetched
        // again before the next case uses them.
        ui = UIManager::instance;
        duel = ui->aasPaasGameplayManager;
        stake = duel->aasPaasGameplaySettingsManager;
    }
}

// A contest that could not be made is not paid, and the panel stays usable.
TEST_F(DuelScreen, FailedCreationPaysNothingAndLeavesThePanelUsable) {
    // An answer that cannot be parsed is treated like a server error: message 30 with a Retry. A
    // readable answer with a refusing status gives message 14 and no Retry.
    const struct {
        int status;
        std::string body;
        int message;
    } cases[] = {{500, "{}", 30}, {200, R"({"Status":"Error"})", 14}, {200, "not json", 30}};
    Enter(Games::AasPaas);
    duel->playButton->Click();
    stake->priceButtons[0]->Click();
    engine->Advance(1);
    for (const auto& c : cases) {
        server.Answer(kCreate, c.body, c.status);
        stake->continueButton->Click();
        engine->Step(4);
        EXPECT_EQ(ShownMessage(), c.message) << c.body;
        EXPECT_EQ(RetryOffered(), c.message == 30) << "nothing was paid: asking again is safe";
        ui->serverTroubleCloseButton->Click();
        EXPECT_FALSE(ui->loadingPanel->ActiveSelf()) << c.body;
        EXPECT_EQ(server.CountOf(kPay), 0) << c.body;
        // On success this overlay goes away, so finding it still up, with the panel in place and
        // Continue enabled, shows that the player is back at the stake choice and can press again.
        EXPECT_TRUE(duel->playButtonOverley->ActiveSelf());
        EXPECT_TRUE(PanelIn(stake->gameSettingsPanel));
        EXPECT_TRUE(stake->continueButton->interactable);
        engine->Advance(4);
    }
    server.Answer(kCreate, Created(0));
    stake->continueButton->Click();
    engine->Step(4);
    EXPECT_EQ(server.CountOf(kPay), 1) << "Continue works again once the server does";
}

TEST_F(DuelScreen, FailedPaymentLowersTheOverlayAndStartsNoDuel) {
    // The contest itself is created each time and only the payment fails. A balance refusal has
    // its own message, 15, any other refusing status here gives 14, and a server error gives 30.
    const struct {
        int status;
        std::string body;
        int message;
    } cases[] = {
        {200, R"({"Status":"InsufficientBalance"})", 15}, {200, R"({"Status":"AlreadyPaid"})", 14}, {500, "{}", 30}};
    Enter(Games::AasPaas);
    duel->playButton->Click();
    stake->priceButtons[2]->Click();
    for (const auto& c : cases) {
        server.Answer(kPay, c.body, c.status);
        stake->continueButton->Click();
        engine->Step(6);
        EXPECT_EQ(ShownMessage(), c.message) << c.body;
        // The stake may have been taken: no Retry that could pay a second time.
        EXPECT_FALSE(RetryOffered()) << c.body;
        EXPECT_FALSE(ui->loadingPanel->ActiveSelf()) << c.body;
        // Six seconds is the wait StartContest uses for the connecting pause. Had a duel been
        // started in spite of the failure, the strip would be open by now.
        engine->Advance(6);
        EXPECT_FALSE(duel->userNumbersToggle[0]->interactable) << "no duel starts: " << c.body;
        EXPECT_FALSE(duel->connectingOverley->ActiveSelf());
        EXPECT_TRUE(duel->playButtonOverley->ActiveSelf());
    }
}

// A set the server did not save, or saved with numbers off the strip, is not played or counted;
// Go tries again with the same pick.
TEST_F(DuelScreen, FailedOrOffStripSaveIsNotCountedAndGoTriesAgain) {
    StartContest(Games::AasPaas, 0);
    // After the server error and the refused status come the bad numbers: 0 is below the strip, 69
    // is past its end at 68, a word is no number, and 40.5 is not whole. All of these arrive with
    // an OK status, so the numbers have to be checked before the set is counted.
    const struct {
        int status;
        std::string body;
        int message;
    } cases[] = {{500, "{}", 30},
                 {200, R"({"Status":"StakeNotPaid"})", 14},
                 {200, Saved("0", "20", "30"), 14},
                 {200, Saved("40", "69", "30"), 14},
                 {200, Saved("40", "20", "\"abc\""), 14},
                 {200, Saved("40.5", "20", "30"), 14}};
    Pick(33);
    Pick(20);  // the last number switched on is the pick, and the only one shown
    EXPECT_FALSE(duel->userNumbersToggle[32]->IsOn());
    for (const auto& c : cases) {
        server.Answer(kSave, c.body, c.status);
        Go();
        EXPECT_EQ(ShownMessage(), c.message) << c.body;
        ui->serverTroubleCloseButton->Click();
        EXPECT_EQ(duel->selectionTimes, 0) << c.body;
        EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
        EXPECT_FALSE(duel->blocker->ActiveSelf());
        EXPECT_TRUE(duel->goOverley->ActiveSelf()) << "the pick stays for another Go";
        // The clock runs on after the failure so that a reveal started by mistake would show its
        // flying numbers. The longer wait after it separates this case's message from the next
        // one.
        engine->Advance(1);
        EXPECT_TRUE(duel->generatedDices.empty());
        engine->Advance(3);
    }
    // No new pick is made before this Go. The request still carries 20, so the choice has survived
    // all six failures, and the set is counted as the first.
    server.Answer(kSave, Saved("40", "20", "30"));
    Go();
    EXPECT_EQ(duel->selectionTimes, 1);
    EXPECT_NE(server.LastBody(kSave).find(R"("MyUserNo":20)"), std::string::npos);
}

// The rules pager flips only the pair of the variant being played, and only on a flat swipe
// while the panel rests fully shown.
TEST_F(DuelScreen, RulesSwipesFlipOnlyTheActiveVariantsPages) {
    Enter(Games::ByPaas);
    AasPaasHowToPlayManager& rules = *duel->aasPaasHowToPlayManager;
    // The press and the release are a frame apart, so the pager sees where the swipe began before
    // it sees where it ended. The direction and slope come from those two points alone.
    const auto swipe = [this](engine::Vec2 from, engine::Vec2 to) {
        engine::Input::QueuePointerDown(from);
        engine->Step(1);
        engine::Input::QueuePointerUp(to);
        engine->Step(1);
    };
    duel->howToPlayButton->Click();
    engine->Step(2);
    swipe({800, 900}, {300, 900});  // still sliding in: no swipe
    EXPECT_TRUE(rules.byPaashowToPlayAnim->IsInState("EnIdle"));
    engine->Advance(1);
    EXPECT_FALSE(rules.aasPaasHowToPlay->ActiveSelf());
    EXPECT_TRUE(rules.byPaasHowToPlay->ActiveSelf());

    // The scroll is moved away from its top, which is 1, so that the later check can tell a real
    // reset from a value that never changed.
    rules.byPaasEnScroll->SetNormalizedPosition({1, 0.2f});
    swipe({300, 900}, {800, 900});  // right on the English page: nothing
    EXPECT_TRUE(rules.byPaashowToPlayAnim->IsInState("EnIdle"));
    swipe({800, 900}, {300, 400});  // 45 degrees: nothing
    EXPECT_TRUE(rules.byPaashowToPlayAnim->IsInState("EnIdle"));
    // The swipe goes 500 across and 180 down, and atan(180 / 500) is about 19.8 degrees, which
    // still counts as flat. The one before it went 500 both ways.
    swipe({800, 900}, {300, 720});  // about 20 degrees: flips
    EXPECT_TRUE(rules.byPaashowToPlayAnim->IsInState("HIIdle"));
    EXPECT_TRUE(rules.aasPaashowToPlayAnim->IsInState("EnIdle")) << "the hidden variant's pages stay";
    EXPECT_EQ(rules.byPaasEnScroll->NormalizedPosition().y, 1.0f) << "a flip returns the pages to their top";
    swipe({800, 900}, {300, 900});  // left on the Hindi page: nothing
    EXPECT_TRUE(rules.byPaashowToPlayAnim->IsInState("HIIdle"));

    // Leaving on the Hindi page: nothing of the rules stays over the duel.
    duel->howToPlayBackButton->Click();
    engine->Advance(1);
    EXPECT_FALSE(PanelIn(duel->howToPlayPanel));
    const engine::Vec2 play = duel->playButton->gameObject->rect.ScreenRect().Center();
    // The hit test is made at the centre of the play button. If the hidden rules still caught
    // input there, they would be returned in place of the button, although the panel looks gone.
    EXPECT_EQ(engine->Events().HitTest(play), duel->playButton->gameObject);

    // Going back leaves the pager where it was, so the reset is what brings the English page back
    // for the next opening.
    rules.ResetHowToPlayPanel();
    EXPECT_TRUE(rules.byPaashowToPlayAnim->IsInState("EnIdle"));
}

}  // namespace
