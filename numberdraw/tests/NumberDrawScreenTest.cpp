// The number-draw game's rules on the real main screen: the day's numbers, the entry checks,
// the settings panel, the three ways of picking, the dice, the sound switches and the pager.

#include <algorithm>
#include <cmath>
#include <set>

#include "api/records/AppVersionDetails.h"
#include "api/records/GetTodayJackpot.h"
#include "engine/Time.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Image.h"
#include "numberdraw/DiceShowEffect.h"
#include "numberdraw/PrizeManager.h"
#include "numberdraw/tests/NumberDrawFixture.h"

namespace numberdraw_test {
namespace {

// Each text is followed by a space, the last one too, so the expected strings in these tests end
// with a space. The labels are read in list order, which lets one comparison check both the values
// and their places.
std::string Shown(const std::vector<engine::Label*>& labels) {
    std::string text;
    for (auto* label : labels) text += label->text + " ";
    return text;
}

TEST_F(NumberDrawScreen, TheDaysCombinationIsKeptInServerOrderAndShownOnBothPanels) {
    // B2 comes as a string and the others as plain numbers. Both forms must end up as integers, so
    // 12 is expected in second place like the rest.
    server.Answer(kSeen, R"({"Status":"OK","Result":{"B1":7,"B2":"12","B3":33,"B4":41,"B5":60,"R1":5}})");
    Build();
    EXPECT_EQ(game->winningBlackNumbers, (std::vector<std::int32_t>{7, 12, 33, 41, 60}));
    EXPECT_EQ(game->winningRedNumbers, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(Shown(game->blackWinningComb), "7 12 33 41 60 ");
    EXPECT_EQ(Shown(game->winBlackNumbers), "7 12 33 41 60 ");
    EXPECT_EQ(Shown(game->redWinningComb), "5 ");
    EXPECT_EQ(Shown(game->winRedNumbers), "5 ");
    // Two panels show the numbers, but the request may go out only once: both must be filled from
    // the same answer.
    EXPECT_EQ(server.CountOf(kSeen), 1);
    EXPECT_EQ(server.CountOf("/admin/api/WinningNumber/GetBlindWinningNumber"), 1);
}

// Before any sign-in the server refuses today's Seen numbers and the jackpots: they are not asked
// then (the sign-in asks), while the public Blind draw is.
TEST_F(NumberDrawScreen, WithoutASessionNothingThatNeedsOneIsAsked) {
    // The function given to Build changes the stored preferences, here by removing the session
    // token. The requests counted below are those made by a start without a session.
    Build([](engine::PreferenceStore& prefs) { prefs.DeleteKey("token"); });
    EXPECT_EQ(server.CountOf(kSeen), 0);
    EXPECT_EQ(server.CountOf(kJackpot), 0);
    EXPECT_EQ(server.CountOf("/admin/api/WinningNumber/GetBlindWinningNumber"), 1);
}

TEST_F(NumberDrawScreen, ACombinationThatCannotBeMatchedIsNotTaken) {
    // Each body breaks one rule and is otherwise valid: a word instead of a number, 70 above the
    // black limit of 68, 7 given twice, and 26 above the red limit of 25. One bad value rejects
    // the whole combination; keeping the good ones would leave a list that no longer lines up with
    // the five places.
    for (const char* body : {R"({"Status":"OK","Result":{"B1":7,"B2":"twelve","B3":33,"B4":41,"B5":60,"R1":5}})",
                             R"({"Status":"OK","Result":{"B1":7,"B2":70,"B3":33,"B4":41,"B5":60,"R1":5}})",
                             R"({"Status":"OK","Result":{"B1":7,"B2":7,"B3":33,"B4":41,"B5":60,"R1":5}})",
                             R"({"Status":"OK","Result":{"B1":7,"B2":12,"B3":33,"B4":41,"B5":60,"R1":26}})"}) {
        SCOPED_TRACE(body);
        server.Answer(kSeen, body);
        Build();
        EXPECT_TRUE(holder->seenWinningBlackNumbers.empty());
        EXPECT_TRUE(game->winningBlackNumbers.empty());
        // The five labels show a dash each, so a refused answer leaves no partial numbers on the
        // panel.
        EXPECT_EQ(Shown(game->blackWinningComb), "- - - - - ");
        NextRow();
    }
}

TEST_F(NumberDrawScreen, GeneratedListsHaveTheirCountsAndRanges) {
    Build();
    // Both black lists obey the same rules. The set drops repeats, so it has five members only
    // when the five numbers differ. The size is asserted first because the range checks alone
    // would pass on an empty list.
    for (const auto* list : {&holder->generatedBlackNumbers, &holder->generatedTodaysWinningBlackNumbers}) {
        ASSERT_EQ(list->size(), 5u);
        EXPECT_EQ(std::set<std::int32_t>(list->begin(), list->end()).size(), 5u) << "black numbers never repeat";
        for (std::int32_t n : *list) {
            EXPECT_GE(n, 1);
            EXPECT_LE(n, 68);
        }
    }
    for (const auto* list : {&holder->generatedRedNumbers, &holder->generatedTodaysWinningRedNumbers}) {
        // This has to stop the test on failure: front() on an empty vector is undefined, so the
        // range checks below may run only after the size is known.
        ASSERT_EQ(list->size(), 1u);
        EXPECT_GE(list->front(), 1);
        EXPECT_LE(list->front(), 25);
    }
}

TEST_F(NumberDrawScreen, TheJackpotOverlayComesDownWhateverTheAnswer) {
    struct Case {
        int status;
        const char* body;
        const char* shown;
    };
    // The rows cover three outcomes: a good answer, an error reported in the body of a 200 reply,
    // and a bare 500. The overlay must be gone after each of them, while only the first fills the
    // label, with 25000 grouped as 25,000. Waiting for success alone would leave the overlay up in
    // the other two.
    for (const Case& c :
         {Case{200,
               R"({"Status":"OK","Result":{"Coin100":{"JackpotAmount":"25000"},"Coin500":{"JackpotAmount":"90000"}}})",
               "25,000"},
          Case{200, R"({"Status":"Error"})", ""}, Case{500, "", ""}}) {
        SCOPED_TRACE(c.body);
        server.Answer(kJackpot, c.body, c.status);
        Build();
        EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
        EXPECT_TRUE(Logged("GOT JACKPOT"));
        EXPECT_EQ(game->jackpot20AmountText->text, c.shown) << "the 100-price jackpot shows on the label named 20";
        NextRow();
    }
}

TEST_F(NumberDrawScreen, EntryChecksAtThePlayButton) {
    struct Case {
        const char* name;
        const char* balance;
        int guestCount;
        int guestLimit;
        int minimumVersion;
        int message;  // -1: the settings panel opens
        bool forceUpdate;
    };
    // The limits are inclusive on the side shown: a balance of 100 is enough and 99 is not, and a
    // guest is stopped when the count equals the limit. That is why limit 0 stops even a count of
    // 0. The guest and version rows have a balance of 1500, so the balance check cannot be what
    // refuses them.
    const Case cases[] = {
        {"exactly 100 passes", "100", 0, 5, 0, -1, false},
        {"99 is too little", "99", 0, 5, 0, 15, false},
        {"no balance known", "", 0, 5, 0, 15, false},
        {"guest limit reached", "1500", 5, 5, 0, 17, false},
        {"limit 0 stops every game", "1500", 0, 0, 0, 17, false},
        {"an old version must update", "1500", 0, 5, 1000000, -1, true},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One screen serves all the rows, so each row sets every input again. A value left from
        // the row before would otherwise decide the result.
        api::GetMyTransactions::totalCoin = c.balance;
        Prefs().SetInt("GuestGameCount", c.guestCount);
        data.guestGameCountLimit = c.guestLimit;
        api::AppVersionDetails::minimumAppVersion = c.minimumVersion;
        // The popup goes back to idle before the press, so a message from the previous row is not
        // taken for this row's. The last row needs this: it expects no message right after two
        // rows that show one.
        ui->errorPopupAnim->Play("PopUpIdle");
        game->OnMainPlayButton();
        // Half a second gives the popup or panel time to arrive before its place is checked.
        engine->Advance(0.5);
        EXPECT_EQ(ShownMessage(), c.message);
        EXPECT_EQ(PanelIn(game->forceUpdaterPanel), c.forceUpdate);
        EXPECT_EQ(PanelIn(game->gameplaySettingPanel), c.message == -1 && !c.forceUpdate);
        // Only the row that starts at 5 really proves the reset, since the limit 0 row has a
        // stored count of 0 to begin with.
        if (c.message == 17) {
            EXPECT_EQ(Prefs().GetInt("GuestGameCount"), 0) << "the count starts again";
        }
        // Either panel may be open here, or neither. OnBack does nothing when the settings panel
        // is closed, so both can be sent away without asking which one the row opened.
        settingsPanel->OnBack();
        game->ActivePanel(game->forceUpdaterPanel, false);
        engine->Advance(3.5);
    }
    // This is a static value that outlives the test, and the last row left it at 1000000. Without
    // the reset, later tests in the same process would run into the forced update.
    api::AppVersionDetails::minimumAppVersion = 0;
}

TEST_F(NumberDrawScreen, PricesStoreTheirStakeAndTable) {
    struct Case {
        int button;
        int amount;
        int price;
    };
    Build();
    game->OnMainPlayButton();
    // Four stakes share two prize tables: 100 and 200 use the 100 table, 500 and 1000 the 500
    // table. Amount and price are therefore stored separately, and neither can stand in for the
    // other.
    for (const Case& c : {Case{0, 100, 100}, Case{1, 200, 100}, Case{2, 500, 500}, Case{3, 1000, 500}}) {
        settingsPanel->priceButtons[static_cast<std::size_t>(c.button)]->Click();
        EXPECT_EQ(Prefs().GetInt("GameplayAmount"), c.amount);
        EXPECT_EQ(Prefs().GetInt("GamePrice"), c.price);
        EXPECT_EQ(settingsPanel->GetGamePlayAmount(), c.amount);
        // The loop looks at the four buttons, not just the pressed one, because the button chosen
        // in the previous row must lose its check mark.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(
                settingsPanel->priceButtons[i]->gameObject->GetComponent<engine::Image>()->sprite,
                static_cast<int>(i) == c.button ? settingsPanel->checkPriceSprite : settingsPanel->uncheckPriceSprite);
        }
    }
    settingsPanel->typeButtons[0]->Click();
    EXPECT_EQ(Prefs().GetInt("GameCategory"), 1);
    // Choosing a type moves on to the turn sub-panel, so Back is needed to reach the type buttons
    // again. The first button stores 1 and the second stores 0.
    settingsPanel->OnBack();
    settingsPanel->typeButtons[1]->Click();
    EXPECT_EQ(Prefs().GetInt("GameCategory"), 0);
    EXPECT_EQ(GameplaySetingManager::StakeOf(static_cast<Price>(9)), 0) << "outside the table";
}

TEST_F(NumberDrawScreen, TheSubPanelsWalkForwardAndBack) {
    using State = GameplaySetingManager::PanelState;
    Build();
    auto& s = *settingsPanel;
    engine::Button* touchpad = s.turnButtons[2];
    // The colour is read at each call and not kept, because it changes with the chosen type.
    const auto touchpadColour = [&] { return touchpad->gameObject->GetComponentInChildren<engine::Label>()->color; };

    s.OnBack();
    EXPECT_EQ(s.panelState, State::None) << "Back with nothing open does nothing";
    EXPECT_FALSE(s.enterQuizButton->interactable);
    game->OnMainPlayButton();
    EXPECT_EQ(s.panelState, State::PricePanel);
    s.priceButtons[0]->Click();
    EXPECT_EQ(s.panelState, State::TypePanel);
    s.typeButtons[0]->Click();
    EXPECT_EQ(s.panelState, State::TurnPanel);
    EXPECT_FALSE(touchpad->interactable) << "Seen games are not picked on the touchpad";
    EXPECT_EQ(touchpadColour(), data.disabledColor);
    EXPECT_FALSE(s.enterQuizButton->interactable) << "not before a way of picking is chosen";
    s.turnButtons[1]->Click();
    EXPECT_TRUE(s.enterQuizButton->interactable);
    EXPECT_EQ(data.gameplayTurn, Turn::SingleClick);

    s.OnBack();
    EXPECT_EQ(s.panelState, State::TypePanel);
    EXPECT_FALSE(s.enterQuizButton->interactable);
    s.typeButtons[1]->Click();
    EXPECT_TRUE(touchpad->interactable);
    EXPECT_EQ(touchpadColour(), (engine::Color{1, 1, 1, 1}));
    // Two steps back from the turn sub-panel: the first returns to the type, the second to the
    // price. The second is the one that starts the delayed clearing of the choices.
    s.OnBack();
    s.OnBack();
    EXPECT_EQ(s.panelState, State::PricePanel);
    // After half a slide the old choices must still be there. The next full duration brings the
    // total to one and a half, past the end of the slide, and only then are they None.
    engine->Advance(data.duration * 0.5);
    EXPECT_EQ(data.gameplayPrice, Price::Rs100) << "the choices clear only once the sub-panel is away";
    engine->Advance(data.duration);
    EXPECT_EQ(data.gameplayPrice, Price::None);
    EXPECT_EQ(data.gameplayType, Type::None);
    EXPECT_EQ(data.gameplayTurn, Turn::None);
    // Clearing touches the choices in data only. The stored preference is written when a button is
    // pressed and is not undone by Back.
    EXPECT_EQ(Prefs().GetInt("GameplayAmount"), 100) << "stored choices keep their last values";
    s.OnBack();
    EXPECT_EQ(s.panelState, State::None);
    engine->Advance(1);
    EXPECT_FALSE(PanelIn(game->gameplaySettingPanel));
}

TEST_F(NumberDrawScreen, AChoiceAfterBackOutlivesTheDelayedReset) {
    struct Case {
        const char* name;
        bool newPrice;  // a new price after Back, or a type tapped while the sub-panel leaves
    };
    // Back leaves a reset pending that would set the choices to None. In the first row a new price
    // replaces 500 with 100; in the second the price stays 500 and only the type is tapped again.
    // Either choice has to call off the reset, or the game would start with nothing chosen.
    for (const Case& c : {Case{"new price", true}, Case{"type while leaving", false}}) {
        SCOPED_TRACE(c.name);
        Build();
        auto& s = *settingsPanel;
        game->OnMainPlayButton();
        s.priceButtons[2]->Click();
        s.typeButtons[0]->Click();
        s.OnBack();
        s.OnBack();  // from the type sub-panel: the reset waits for the slide
        if (c.newPrice) s.priceButtons[0]->Click();
        s.typeButtons[1]->Click();
        s.turnButtons[2]->Click();
        // Three durations is well past the moment the reset was due, so the checks below would see
        // None if it still ran.
        engine->Advance(data.duration * 3);
        EXPECT_EQ(data.gameplayPrice, c.newPrice ? Price::Rs100 : Price::Rs500);
        EXPECT_EQ(data.gameplayType, Type::Blind);
        EXPECT_EQ(data.gameplayTurn, Turn::TouchPad);
        // The count is taken just before entering, so draws asked in an earlier row do not affect
        // the comparison.
        const int draws = server.CountOf(kDraw);
        EnterQuiz();
        EXPECT_EQ(server.CountOf(kDraw), draws + 1);
        EXPECT_TRUE(PanelIn(game->quizGameplayPanel));
        NextRow();
    }
}

TEST_F(NumberDrawScreen, EnterQuizTakesOneEntryAndNothingUnchosen) {
    Build();
    auto& s = *settingsPanel;
    // Nothing chosen: no entry is drawn whatever reaches the button.
    game->OnMainPlayButton();
    // The button is switched on by hand to get past its disabled state. This shows that the press
    // handler checks the choices itself and does not rely on the button being off.
    s.enterQuizButton->interactable = true;
    s.enterQuizButton->Click();
    Settle();
    EXPECT_EQ(server.CountOf(kDraw), 0);
    EXPECT_FALSE(s.enterQuizButton->interactable);
    EXPECT_TRUE(Logged("Enter quiz refused"));

    Choose(Price::Rs100, Type::Seen, Turn::MultiClick);
    // The three presses land before Settle lets the draw go through. Only the first may count;
    // otherwise a quick double tap would ask for two draws.
    for (int press = 0; press < 3; ++press) s.enterQuizButton->Click();
    Settle();
    EXPECT_EQ(server.CountOf(kDraw), 1);
    EXPECT_FALSE(s.enterQuizButton->interactable) << "the panel leaves; a late press draws nothing more";
    s.enterQuizButton->Click();
    Settle();
    EXPECT_EQ(server.CountOf(kDraw), 1);
}

TEST_F(NumberDrawScreen, ThePrizeTableFollowsTheStakeWalletAndType) {
    Build();
    auto& s = *settingsPanel;
    game->OnMainPlayButton();
    // At stake 100 three black numbers pay 350, so the doubled table shows 700. Large sums use
    // Indian grouping, with the last three digits together and pairs before them: 100000 is
    // written 1,00,000.
    s.priceButtons[1]->Click();  // 200: the 100 table doubled
    const std::string table = s.prizeTableText->text;
    EXPECT_NE(table.find("200 coins"), std::string::npos) << table;
    EXPECT_NE(table.find("5 black + red  1,00,000 coins"), std::string::npos) << table;
    EXPECT_NE(table.find("3 black  700 coins"), std::string::npos) << table;
    EXPECT_NE(table.find("0 black + red  400 coins"), std::string::npos) << table;
    // The two spaces after the name are part of the search. They tie it to two black alone, so a
    // row starting "2 black + red" would not match.
    EXPECT_EQ(table.find("2 black  "), std::string::npos) << "two black alone pays nothing: " << table;
    s.typeButtons[0]->Click();
    EXPECT_NE(s.prizeSummaryText->text.find("50 coins"), std::string::npos) << "the cashback";
    s.OnBack();
    s.typeButtons[1]->Click();
    EXPECT_EQ(s.prizeSummaryText->text.find("50 coins"), std::string::npos) << "a Blind game has no cashback";

    EXPECT_EQ(GameplaySetingManager::PrizeTable(300, 0), "");
    EXPECT_NE(GameplaySetingManager::PrizeTable(1000, 1).find("\u20b910,00,000"), std::string::npos)
        << "the rupee wallet's mark";
}

TEST_F(NumberDrawScreen, TheStakeIsCheckedWhenTheNumbersArrive) {
    struct Case {
        Price price;
        bool quiz;
        int gameType;
    };
    // A balance of 150 covers a stake of 100 but not one of 200, and each stake is tried with both
    // game types. The result must depend on the full stake: checking the table price, which is 100
    // for both, would let the 200 game through.
    for (const Case& c : {Case{Price::Rs100, true, 0}, Case{Price::Rs100x2, false, 0}, Case{Price::Rs100, true, 1},
                          Case{Price::Rs100x2, false, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.price) * 10 + c.gameType);
        Build([&](engine::PreferenceStore& prefs) { prefs.SetInt("GameType", c.gameType); });
        api::GetMyTransactions::totalCoin = "150";
        const int draws = server.CountOf(kDraw);
        Choose(c.price, Type::Seen, Turn::MultiClick);
        EnterQuiz();
        // The draw is asked and its numbers are kept even when the stake is then refused, so a
        // refused entry also adds one request.
        EXPECT_EQ(server.CountOf(kDraw), draws + 1);
        EXPECT_EQ(holder->drawBlackNumbers, (std::vector<std::int32_t>{3, 8, 15, 22, 40}));
        EXPECT_EQ(ShownMessage(), c.quiz ? -1 : 15);
        EXPECT_EQ(PanelIn(game->quizGameplayPanel), c.quiz);
        EXPECT_EQ(Logged("ENTER QUIZ"), c.quiz);
        // Back is locked once the quiz begins, but must work again after a refusal so that the
        // player can return and pick a lower stake.
        EXPECT_EQ(settingsPanel->backButton->interactable, !c.quiz);
        EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
        NextRow();
    }
}

TEST_F(NumberDrawScreen, TouchpadPicksAndTakesBack) {
    Build();
    Choose(Price::Rs100, Type::Blind, Turn::TouchPad);
    EnterQuiz();
    PassQuiz();
    // Buttons are stored from index 0 while numbers start at 1, so number n is at n - 1. The sizes
    // asserted below protect these lookups.
    const auto black = [&](int n) { game->balckDiceButtonsList[static_cast<std::size_t>(n - 1)]->Click(); };
    const auto red = [&](int n) { game->redDiceButtonsList[static_cast<std::size_t>(n - 1)]->Click(); };
    ASSERT_EQ(game->balckDiceButtonsList.size(), 68u);
    ASSERT_EQ(game->redDiceButtonsList.size(), 25u);
    for (std::size_t i = 0; i < 68; ++i)
        EXPECT_EQ(game->balckDiceButtonsList[i]->gameObject->name, std::to_string(i + 1));
    EXPECT_TRUE(game->touchpadBlackHand->ActiveSelf());
    EXPECT_FALSE(game->blocker->ActiveSelf()) << "the stake is paid: picking is open";

    black(3);
    // The second press on 8 takes it back. Only 3 is left, and the click count falls to 1 with it;
    // a count that only went up would close black picking too early.
    black(8);
    black(8);
    EXPECT_EQ(game->drawnBlackNumbers, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(game->_blackNumberClickCount, 1);
    red(5);
    EXPECT_TRUE(game->drawnRedNumbers.empty()) << "red waits for the fifth black";
    // With 3 already picked, these four make five, which ends black picking and opens red.
    for (int n : {10, 20, 30, 40}) black(n);
    EXPECT_TRUE(game->isBlackDone);
    EXPECT_TRUE(game->touchpadRedHand->ActiveSelf());
    const int clicks = Played("touchpadClickSound");
    black(50);
    EXPECT_EQ(game->drawnBlackNumbers, (std::vector<std::int32_t>{3, 10, 20, 30, 40}))
        << "a sixth black changes nothing";
    EXPECT_EQ(Played("touchpadClickSound"), clicks) << "and makes no sound";
    EXPECT_EQ(game->balckDiceButtonsList[2]->gameObject->GetComponent<engine::Image>()->sprite, game->selectedSprite);
    red(25);
    EXPECT_TRUE(game->numGoButton->gameObject->ActiveSelf());
    EXPECT_FALSE(game->touchpadBlackHand->ActiveSelf());
    EXPECT_FALSE(game->touchpadRedHand->ActiveSelf());
    // 20 is taken back from a full set. The others keep their order, black picking opens again
    // although the red number stays, and one new black number is enough to bring Go back.
    black(20);
    EXPECT_FALSE(game->numGoButton->gameObject->ActiveSelf()) << "taking one back hides Go";
    EXPECT_TRUE(game->touchpadBlackHand->ActiveSelf());
    EXPECT_EQ(game->drawnBlackNumbers, (std::vector<std::int32_t>{3, 10, 30, 40}));
    black(68);
    EXPECT_TRUE(game->numGoButton->gameObject->ActiveSelf());
}

TEST_F(NumberDrawScreen, SingleClickLightsOneSlotPerPress) {
    Build();
    Choose(Price::Rs100, Type::Seen, Turn::SingleClick);
    EnterQuiz();
    PassQuiz();
    // Presses do not choose anything in this mode: the numbers are known in advance and a press
    // only lights the next slot.
    EXPECT_EQ(game->drawnBlackNumbers, (std::vector<std::int32_t>{3, 8, 15, 22, 40}))
        << "the server's draw, before any press";
    EXPECT_EQ(game->drawnRedNumbers, (std::vector<std::int32_t>{7}));
    EXPECT_TRUE(game->singleClickBlackButton->gameObject->ActiveSelf());
    EXPECT_FALSE(game->multiClickBlackButton->gameObject->ActiveSelf());
    EXPECT_TRUE(game->dashboardBlackHand->ActiveSelf());
    game->singleClickRedButton->Click();
    EXPECT_EQ(game->_singleClickOnRedCount, 0) << "red waits for the fifth black";
    // Six presses for five slots: the extra one must leave the count at 5, since there is no sixth
    // slot to light.
    for (int press = 0; press < 6; ++press) game->singleClickBlackButton->Click();
    EXPECT_EQ(game->_singleClickOnBlackCount, 5);
    for (engine::Image* slot : game->blackDrawnList) EXPECT_TRUE(slot->Enabled());
    EXPECT_FALSE(game->redDrawnList[0]->Enabled());
    EXPECT_TRUE(game->dashboardRedHand->ActiveSelf());
    EXPECT_FALSE(game->blocker->ActiveSelf());
    game->singleClickRedButton->Click();
    EXPECT_TRUE(game->redDrawnList[0]->Enabled());
    EXPECT_TRUE(game->blocker->ActiveSelf()) << "the red press ends picking at once";
    EXPECT_FALSE(game->singleClickBlackButton->gameObject->ActiveSelf());
}

TEST_F(NumberDrawScreen, MultiClickLightsASlotEveryHalfSecond) {
    Build();
    Choose(Price::Rs100, Type::Seen, Turn::MultiClick);
    EnterQuiz();
    PassQuiz();
    game->multiClickBlackButton->Click();
    const auto lit = [&] {
        return static_cast<int>(std::count_if(game->blackDrawnList.begin(), game->blackDrawnList.end(),
                                              [](engine::Image* slot) { return slot->Enabled(); }));
    };
    EXPECT_EQ(lit(), 1) << "the first slot at 0 s";
    // Slots 2 to 5 light at 0.5, 1.0, 1.5 and 2.0 seconds. The task still runs for half a second
    // after the last one, so red is refused even when the five slots are lit. A refused press must
    // leave the red button usable, or it could not be pressed later.
    for (int slot = 2; slot <= 5; ++slot) {
        engine->Advance(0.5);
        EXPECT_EQ(lit(), slot);
        game->multiClickRedButton->Click();
        EXPECT_TRUE(game->multiClickRedButton->interactable) << "the red button is refused during the black task";
    }
    engine->Advance(0.5);
    EXPECT_TRUE(game->isBlackDone) << "from 2.5 s on";
    game->multiClickRedButton->Click();
    EXPECT_TRUE(game->redDrawnList[0]->Enabled());
    EXPECT_FALSE(game->blocker->ActiveSelf());
    // Slightly more than half a second, so that the check falls after the moment picking ends.
    engine->Advance(0.52);
    EXPECT_TRUE(game->blocker->ActiveSelf()) << "picking ends half a second after the red press";
}

TEST_F(NumberDrawScreen, DiceStartOneByOneAndTheWinFollows) {
    // The player's draw holds 8, 15 and 22 of today's 8, 15, 22, 50, 61: a win of 350.
    Build();
    // The reveal is timed below in steps of 0.5 seconds, and duration is set to the same value.
    data.duration = 0.5f;
    Choose(Price::Rs100, Type::Seen, Turn::SingleClick);
    EnterQuiz();
    PassQuiz();
    for (int press = 0; press < 5; ++press) game->singleClickBlackButton->Click();
    game->singleClickRedButton->Click();
    ASSERT_TRUE(game->isCombinationMatched);
    // Each of the player's numbers and its tick carry its mark: three matched, the others not.
    std::multiset<std::string> marks;
    // Indexes 0 to 4 are the black numbers and 5 is the red one, and the ticks are numbered the
    // same way. A number and its tick must carry the same sprite.
    for (std::size_t i = 0; i < 6; ++i) {
        engine::GameObject* entry = i < 5 ? game->yourBlackNumbers[i] : game->yourRedNumbers[0];
        const auto number = i < 5 ? game->drawnBlackNumbers[i] : game->drawnRedNumbers[0];
        EXPECT_EQ(entry->Find("label")->GetComponent<engine::Label>()->text, std::to_string(number));
        const std::string mark = entry->Find("match")->GetComponent<engine::Image>()->sprite;
        const auto* tick = game->tikObject->Find("tik" + std::to_string(i) + "/image")->GetComponent<engine::Image>();
        EXPECT_EQ(tick->sprite, mark) << "tick " << i;
        marks.insert(mark);
    }
    // 8, 15 and 22 match. The three without a match are the black 3 and 40 and the red 7.
    EXPECT_EQ(marks.count(game->matchSprite), 3u);
    EXPECT_EQ(marks.count(game->unMatchSprite), 3u);
    ASSERT_EQ(game->blackEffectDices.size(), 5u);
    ASSERT_EQ(game->redEffectDices.size(), 1u);
    std::vector<DiceShowEffect*> dice = game->blackEffectDices;
    dice.push_back(game->redEffectDices[0]);
    // Each die stands on the touchpad button of its number until it starts.
    const engine::Vec3 start = dice[0]->gameObject->WorldPosition();
    const engine::Vec3 button = game->balckDiceButtonsList[2]->gameObject->WorldPosition();
    EXPECT_LT(engine::Vec3::Distance(start, button), 0.01f);
    EXPECT_EQ(game->balckDiceButtonsList[2]->gameObject->GetComponentInChildren<engine::Label>()->text, "");

    const int hits = Played("fallAndHitSound");
    const double revealStart = engine::Time::time;
    // Times are measured from the start of the reveal, not from the last wait. Small overshoots of
    // single steps therefore do not add up over the six dice.
    const auto until = [&](double t) { engine->Advance(t - (engine::Time::time - revealStart)); };
    for (std::size_t k = 1; k <= 6; ++k) {
        // Each die is checked 0.02 seconds before and after its moment: die 1 at 0.48 and 0.52,
        // die 6 at 2.98 and 3.02. It must be waiting at the first check and moving at the second.
        until(0.5 * static_cast<double>(k) - 0.02);
        EXPECT_EQ(dice[k - 1]->effectState, DiceShowEffect::EffectState::Ready) << "die " << k << " not yet";
        until(0.5 * static_cast<double>(k) + 0.02);
        EXPECT_NE(dice[k - 1]->effectState, DiceShowEffect::EffectState::Ready)
            << "die " << k << " at " << k * 0.5 << " s";
    }
    // The last die starts at 3.0 seconds and the result follows winShowTime later. Just before
    // that moment the end panel must still be away.
    until(3.0 + data.winShowTime - 0.05);
    EXPECT_FALSE(PanelIn(game->endGamePanel));
    engine->Advance(data.winShowTime + data.duration + 0.1);
    EXPECT_TRUE(PanelIn(game->endGamePanel));
    EXPECT_TRUE(game->winResultPanel->ActiveSelf());
    EXPECT_EQ(game->wonCoinsAmount->text, "350");
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(dice[k]->effectState, DiceShowEffect::EffectState::Finish);
        EXPECT_LT(
            engine::Vec3::Distance(dice[k]->gameObject->WorldPosition(), game->targetNos->GetChild(k)->WorldPosition()),
            0.01f);
    }
    EXPECT_EQ(Played("fallAndHitSound") - hits, 6) << "one landing sound per die";
    // A die ends at the same place as its target but is not made a child of it; only the positions
    // agree.
    EXPECT_EQ(game->targetNos->GetChild(0)->GetComponentInChildren<DiceShowEffect>(), nullptr);
}

TEST_F(NumberDrawScreen, TheFirstAndLastNumbersStartOnTheirButtons) {
    Build();
    // These are the ends of both ranges: 1 and 68 belong to black indexes 0 and 67, and 25 to red
    // index 24. A lookup that is off by one would miss a button or leave the list here, while
    // numbers in the middle would only land on a neighbour.
    game->SetDiceOnNumber({1, 68, 2, 3, 4}, {25});
    const auto at = [](engine::GameObject* o) { return o->WorldPosition(); };
    EXPECT_LT(engine::Vec3::Distance(at(game->blackEffectDices[0]->gameObject),
                                     at(game->balckDiceButtonsList[0]->gameObject)),
              0.01f);
    EXPECT_LT(engine::Vec3::Distance(at(game->blackEffectDices[1]->gameObject),
                                     at(game->balckDiceButtonsList[67]->gameObject)),
              0.01f);
    EXPECT_LT(
        engine::Vec3::Distance(at(game->redEffectDices[0]->gameObject), at(game->redDiceButtonsList[24]->gameObject)),
        0.01f);
    EXPECT_EQ(game->redEffectDices[0]->numberText->text, "25");
    EXPECT_EQ(game->redEffectDices[0]->numberText->color, data.checkColor);
}

TEST_F(NumberDrawScreen, SoundSwitchesFollowEachOtherAndTheStore) {
    Build([](engine::PreferenceStore& prefs) { prefs.SetString("SoundState", "False"); });
    EXPECT_FALSE(game->soundToggle->IsOn());
    EXPECT_FALSE(game->menuPanelSoundToggle->IsOn());
    const int before = Played("dashboardSound");
    game->PlaySoundImmediately(game->soundManager->dashboardSound);
    EXPECT_EQ(Played("dashboardSound"), before) << "no sound object while sound is off";

    // Changing one switch must move the other and write the store. The reverse direction is tried
    // further down with the other switch.
    game->menuPanelSoundToggle->SetIsOn(true);
    EXPECT_TRUE(game->soundToggle->IsOn());
    EXPECT_EQ(Prefs().GetString("SoundState"), "True");
    EXPECT_TRUE(Logged("isOn= True"));
    game->PlaySoundImmediately(game->soundManager->dashboardSound);
    EXPECT_EQ(Played("dashboardSound"), before + 1);

    // A delayed sound decided while sound was on still plays after it is switched off.
    game->PlaySoundAfterWait(game->soundManager->winSound, 1);
    const int wins = Played("winSound");
    game->soundToggle->SetIsOn(false);
    EXPECT_FALSE(game->menuPanelSoundToggle->IsOn());
    EXPECT_EQ(Prefs().GetString("SoundState"), "False");
    EXPECT_TRUE(game->soundManager->gameMusicAS->IsPaused());
    engine->Advance(1.1);
    EXPECT_EQ(Played("winSound"), wins + 1);
    game->PlaySoundAfterWait(game->soundManager->winSound, 0.2f);
    engine->Advance(0.5);
    EXPECT_EQ(Played("winSound"), wins + 1) << "one decided while off never plays";
}

TEST_F(NumberDrawScreen, HowToPlayPagesFlipOnFlatSwipesOnly) {
    Build();
    HowToPlayManager& pager = *game->howToPlayManager;
    // The angle gives the direction of a 300 unit drag: 0 is to the right and 180 to the left. At
    // 180 + 20 the drag goes about 282 left and 103 down; at 180 + 45 both parts are about 212.
    // Press and release are queued in separate steps so that the pager sees a drag.
    const auto swipe = [&](float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        const engine::Vec2 from{540, 900};
        engine::Input::QueuePointerDown(from);
        engine->Step(1);
        engine::Input::QueuePointerUp(from + engine::Vec2{300 * std::cos(r), 300 * std::sin(r)});
        engine->Step(1);
    };
    game->howToPlayButton->Click();
    swipe(180);
    EXPECT_TRUE(pager.howToPlayAnim->IsInState("EnIdle")) << "no swipe while the panel slides in";
    engine->Advance(1);
    // The panel must have come to rest before the swipes below mean anything, because swipes
    // during the slide are ignored.
    ASSERT_EQ(game->howToPlayPanel->rect.anchoredPosition, (engine::Vec2{0, 0}));
    EXPECT_TRUE(game->soundManager->gameMusicAS->mute);
    swipe(0);
    EXPECT_TRUE(pager.howToPlayAnim->IsInState("EnIdle")) << "a right swipe on the English page does nothing";
    swipe(180 + 45);
    EXPECT_TRUE(pager.howToPlayAnim->IsInState("EnIdle")) << "45 degrees is too steep";
    // The English page is scrolled away from its top first. Without this the check after the flip
    // would pass even if the pager reset nothing.
    pager.enScroll->SetNormalizedPosition({0, 0});
    swipe(180 + 20);
    EXPECT_TRUE(pager.howToPlayAnim->IsInState("HIIdle")) << "20 degrees flips";
    EXPECT_EQ(pager.enScroll->NormalizedPosition(), (engine::Vec2{1, 1})) << "pages go back to their top";
    swipe(180);
    EXPECT_TRUE(pager.howToPlayAnim->IsInState("HIIdle")) << "a left swipe on the Hindi page does nothing";
    game->closeHowToPlayButton->Click();
    EXPECT_FALSE(game->soundManager->gameMusicAS->mute);
    engine->Advance(1);
    // The pager was closed on the Hindi page, so this shows that opening sets the page and does
    // not keep the last one.
    game->howToPlayButton->Click();
    EXPECT_TRUE(pager.howToPlayAnim->IsInState("EnIdle")) << "reopened on the English page";
}

TEST_F(NumberDrawScreen, HomeAndReplayReloadTheScreenWithTheirFlags) {
    Build();
    game->OnReplay();
    engine->Step(2);
    EXPECT_EQ(Prefs().GetInt("IsReplay"), 1);
    EXPECT_EQ(Prefs().GetInt("IsFromHome"), 0);
    // The reload starts the screen anew, so the test's pointers are bound again before game is
    // used for the next press.
    Bind();
    game->OnHomeClick();
    engine->Step(2);
    // The start clears IsFromHome as it reads it, so the store can no longer show that it was set.
    // The log line is the evidence that the start saw it.
    EXPECT_TRUE(Logged("Start after Home")) << "the flag the reload read";
    EXPECT_EQ(Prefs().GetInt("IsFromHome"), 0) << "read once by the start it was for";
    Bind();
    game->OnReplay();
    engine->Step(2);
    EXPECT_EQ(Prefs().GetInt("IsFromHome"), 0) << "Replay after Home goes back into the game";
    // Replay, Home and Replay make one reload each.
    EXPECT_EQ(engine->MainScreen().reloads, 3);
}

}  // namespace
}  // namespace numberdraw_test
