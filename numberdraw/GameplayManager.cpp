// The number-draw game's set-up: its fields, creation, the day's combination, entry and the quiz hand-over, and the
// screen's controls. The class is split by stage as its controller reads: set-up and settings (GameplayManager.cpp),
// picking (GameplayManagerPicking.cpp), result and reward (GameplayManagerResult.cpp).

#include "numberdraw/GameplayManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <string>
#include <utility>

#include "api/API.h"
#include "api/Calls.h"
#include "api/records/AppVersionDetails.h"
#include "api/records/BlindUserDrawNumbers.h"
#include "api/records/GetMyTransactions.h"
#include "api/records/GetTodayJackpot.h"
#include "api/records/QuizDetails.h"
#include "api/records/SetCoinsTransaction.h"
#include "api/records/TransactionRows.h"
#include "api/records/UserDrawNumbers.h"
#include "api/requests/ServerRequest.h"
#include "core/Amounts.h"
#include "core/Constraints.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "core/PrefKeys.h"
#include "core/QuickData.h"
#include "core/QuickUtil.h"
#include "core/RewardTable.h"
#include "core/SoundManager.h"
#include "core/Theme.h"
#include "core/UserDetails.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/SoundPlayer.h"
#include "engine/services/Device.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/PanelSlide.h"
#include "numberdraw/DiceShowEffect.h"
#include "numberdraw/GameplayDataManager.h"
#include "numberdraw/GameplayManagerHelpers.h"
#include "numberdraw/GameplaySetingManager.h"
#include "numberdraw/HowToPlayManager.h"
#include "numberdraw/PrizeManager.h"

using core::PrefKeys;

// The table is built on the first call and shared by all instances, since it holds member pointers
// and no object's values. Where an entry has a third argument, that text can differ from the
// member's name: balckDiceButtonsList and blackNos both give "blackNumberButtons". Renaming a
// member therefore does not mean renaming its text.
const engine::FieldTable<GameplayManager>& GameplayManager::Fields() {
    using G = GameplayManager;
    static const engine::FieldTable<G> table =
        engine::FieldTable<G>()
            .Field("gameplayPanel", &G::gameplayPanel)
            .Field("gameplaySettingPanel", &G::gameplaySettingPanel)
            .Field("quizGameplayPanel", &G::quizGameplayPanel)
            .Field("endGamePanel", &G::endGamePanel)
            .Field("howToPlayPanel", &G::howToPlayPanel)
            .Field("forceUpdaterPanel", &G::forceUpdaterPanel)
            .Field("retryPanel", &G::retryPanel)
            .Field("mainPlayButton", &G::mainPlayButton)
            .Field("playOverlay", &G::playOverlay)
            .Field("userAccountButton", &G::userAccountButton)
            .Field("prizeButton", &G::prizeButton)
            .Field("winnersButton", &G::winnersButton)
            .Field("addCoinsButton", &G::addCoinsButton)
            .Field("tryRealButton", &G::tryRealButton)
            .Field("forceUpdateButton", &G::forceUpdateButton)
            .Field("continueButton", &G::continueButton)
            .Field("winReplayButton", &G::winReplayButton)
            .Field("lostReplayButton", &G::lostReplayButton)
            .Field("blindRightAnsReplayButton", &G::blindRightAnsReplayButton)
            .Field("blindWrongAnsReplayButton", &G::blindWrongAnsReplayButton)
            .Field("howToPlayButton", &G::howToPlayButton)
            .Field("closeHowToPlayButton", &G::closeHowToPlayButton)
            .Field("gameHomeButton", &G::gameHomeButton)
            .Field("exitPanelHomeButton", &G::exitPanelHomeButton)
            .Field("advisoryButton", &G::advisoryButton)
            .Field("retryButton", &G::retryButton)
            .Field("retryHomeButton", &G::retryHomeButton)
            .Field("pendingReplayButton", &G::pendingReplayButton)
            .Field("blindResultTimeText", &G::blindResultTimeText)
            .Field("soundToggle", &G::soundToggle)
            .Field("menuPanelSoundToggle", &G::menuPanelSoundToggle)
            .Field("playerNameText", &G::playerNameText)
            .Field("coinsAmountText", &G::coinsAmountText)
            .Field("prizeAmountText", &G::prizeAmountText)
            .Field("winnerNameText", &G::winnerNameText)
            .Field("winnerAmountText", &G::winnerAmountText)
            .Field("resultTimeEnText", &G::resultTimeEnText)
            .Field("resultTimeHiText", &G::resultTimeHiText)
            .Field("rupeePrice", &G::rupeePrice)
            .Field("coinPrice", &G::coinPrice)
            .Field("rupeeJackpot", &G::rupeeJackpot)
            .Field("coinJackpot", &G::coinJackpot)
            .Field("rupeeTextObj", &G::rupeeTextObj)
            .Field("coinTextObj", &G::coinTextObj)
            .Field("jackpot20AmountText", &G::jackpot20AmountText)
            .Field("jackpot100AmountText", &G::jackpot100AmountText)
            .List("blackWinningComb", &G::blackWinningComb, "blackWinningComb")
            .List("redWinningComb", &G::redWinningComb, "redWinningComb")
            .List("winBlackNumbers", &G::winBlackNumbers, "winBlackNumbers")
            .List("winRedNumbers", &G::winRedNumbers, "winRedNumbers")
            .List("balckDiceButtonsList", &G::balckDiceButtonsList, "blackNumberButtons")
            .List("redDiceButtonsList", &G::redDiceButtonsList, "redNumberButtons")
            .Field("multiClickBlackButton", &G::multiClickBlackButton)
            .Field("multiClickRedButton", &G::multiClickRedButton)
            .Field("singleClickBlackButton", &G::singleClickBlackButton)
            .Field("singleClickRedButton", &G::singleClickRedButton)
            .List("blackDrawnList", &G::blackDrawnList, "blackDrawnList")
            .List("redDrawnList", &G::redDrawnList, "redDrawnList")
            .Field("numGoButton", &G::numGoButton)
            .Field("blocker", &G::blocker)
            .Field("dashboardBlackHand", &G::dashboardBlackHand)
            .Field("dashboardRedHand", &G::dashboardRedHand)
            .Field("touchpadBlackHand", &G::touchpadBlackHand)
            .Field("touchpadRedHand", &G::touchpadRedHand)
            .Field("blackRingAnimator", &G::blackRingAnimator)
            .Field("redRingAnimator", &G::redRingAnimator)
            .Field("seenTextObj", &G::seenTextObj)
            .Field("blindTextObj", &G::blindTextObj)
            .Field("seenBlindToggle", &G::seenBlindToggle)
            .Field("playCoinText", &G::playCoinText)
            .Field("multiplier2X", &G::multiplier2X)
            .Field("seenType", &G::seenType)
            .Field("blindType", &G::blindType)
            .Field("rs20", &G::rs20)
            .Field("rs20x2", &G::rs20x2)
            .Field("rs100", &G::rs100)
            .Field("rs100x2", &G::rs100x2)
            .Field("winResultPanel", &G::winResultPanel)
            .Field("lostResultPanel", &G::lostResultPanel)
            .Field("blindResultPanel", &G::blindResultPanel)
            .Field("blindRightAnswerPanel", &G::blindRightAnswerPanel)
            .Field("blindWrongAnswerPanel", &G::blindWrongAnswerPanel)
            .Field("aasPaasOverPanel", &G::aasPaasOverPanel)
            .Field("aasPaasWinPanel", &G::aasPaasWinPanel)
            .Field("pendingResultPanel", &G::pendingResultPanel)
            .Field("wonCoinsAmount", &G::wonCoinsAmount)
            .Field("wonCoinsAnim", &G::wonCoinsAnim, "wonCoinsAmount")
            .Field("cashbackAmountText", &G::cashbackAmountText)
            .List("lostMessages", &G::lostMessages, "lostMessages")
            .Field("lostPopupImage", &G::lostPopupImage)
            .List("yourBlackNumbers", &G::yourBlackNumbers, "yourBlackNumbers")
            .List("yourRedNumbers", &G::yourRedNumbers, "yourRedNumbers")
            .Field("tikObject", &G::tikObject)
            .Field("targetNos", &G::targetNos)
            .Field("blackNos", &G::blackNos, "blackNumberButtons")
            .Field("redNos", &G::redNos, "redNumberButtons")
            .Ref("numberTemplate", &G::numberTemplate)
            .Ref("loadingPanel", &G::loadingPanel)
            .Ref("gameLoadPanel", &G::gameLoadPanel)
            .Ref("accountPanel", &G::accountPanel)
            .Ref("prizePanel", &G::prizePanel)
            .Ref("winnersListPanel", &G::winnersListPanel)
            .Ref("winnersListBackButton", &G::winnersListBackButton)
            .Ref("prizeBackButton", &G::prizeBackButton)
            .Ref("prizeMyTransacButton", &G::prizeMyTransacButton);
    return table;
}

// ---------------------------------------------------------------------------------------------
// Creation

void GameplayManager::Start() {
    // Fields are wired once every object exists, so the creation steps run here. The jackpots
    // need a session: before a sign-in the server refuses them, and the sign-in asks for them.
    if (api::ServerRequest::HasStoredToken()) GetJackpotAmount();

    SetTouchpadNumbers();
    ClearDashboardNumbers();
    DisableAllPlayInteraction();
    AllHandsActive(false);
    Show(blocker, false);

    // The button starts out dead and stays so until other code makes it interactable.
    if (continueButton != nullptr) continueButton->interactable = false;
    Show(mainPlayButton ? mainPlayButton->gameObject : nullptr, true);
    Show(playOverlay, true);
    Show(numGoButton ? numGoButton->gameObject : nullptr, false);
    Show(retryPanel, false);

    WireControls();

    drawNumberDelegate = [this](Text b1, Text b2, Text b3, Text b4, Text b5, Text r1) {
        OnDrawNumber(std::move(b1), std::move(b2), std::move(b3), std::move(b4), std::move(b5), std::move(r1));
    };
    Show(seenTextObj, true);
    Show(blindTextObj, false);

    // Only the stored text for False turns the sound off. Any other value counts as on.
    const bool soundOn = Services().prefs->GetString(PrefKeys::SoundState) != PrefKeys::False;
    for (engine::Toggle* toggle : {soundToggle, menuPanelSoundToggle}) {
        if (toggle != nullptr) toggle->SetIsOn(soundOn);
    }
    SetText(playerNameText, Services().prefs->GetString(PrefKeys::userName));
}

void GameplayManager::Update() {
    // The Blind result counts down with the game screen's time to the draw.
    if (blindResultTimeText != nullptr && resultTimeEnText != nullptr && blindResultPanel != nullptr &&
        blindResultPanel->ActiveSelf() && blindResultTimeText->text != resultTimeEnText->text) {
        // The label is written only when the two texts differ and the panel is open, so an
        // unchanged countdown costs a comparison per frame and no write.
        blindResultTimeText->text = resultTimeEnText->text;
    }
}

// Handlers are added with +=, not set, so this must run once per object: a second run would make
// every press act twice. Start calls it after the fields are wired, because a button that is still
// null at this point gets no handler.
void GameplayManager::WireControls() {
    // A screen without one of these buttons is accepted: a null button is skipped.
    const auto on = [](engine::Button* button, std::function<void()> action) {
        if (button != nullptr) button->onClick += std::move(action);
    };
    on(addCoinsButton, [this] { OnAddCoins(); });
    on(tryRealButton, [this] { OnTryRealGame(); });
    on(forceUpdateButton,
       [this] { OpenLink(core::Constraints::storeURL + Services().device->ApplicationIdentifier()); });
    on(mainPlayButton, [this] { OnMainPlayButton(); });
    on(continueButton, [this] { OnContinueGame(); });
    for (engine::Button* replay : {winReplayButton, lostReplayButton, blindRightAnsReplayButton,
                                   blindWrongAnsReplayButton, pendingReplayButton}) {
        // The replay buttons of the different result panels all lead to the same OnReplay.
        on(replay, [this] { OnReplay(); });
    }
    on(userAccountButton, [this] { OnAccount(); });
    on(prizeButton, [this] { OnPrizeButton(); });
    on(prizeBackButton, [this] { ActivePanel(prizePanel, false); });
    // onMyTransactions is tested at the press and not here, so its owner may set it after Start
    // has run. Until then a press does nothing.
    on(prizeMyTransacButton, [this] {
        if (onMyTransactions) onMyTransactions();
    });
    on(howToPlayButton, [this] { OnHowToPlay(); });
    on(closeHowToPlayButton, [this] { OnHowToPlayClose(); });
    for (engine::Button* home : {gameHomeButton, exitPanelHomeButton, retryHomeButton}) {
        on(home, [this] { OnHomeClick(); });
    }
    on(winnersButton, [this] { OnWinners(); });
    on(winnersListBackButton, [this] { ActivePanel(winnersListPanel, false); });
    on(advisoryButton, [this] { OpenLink(core::Constraints::advisoryURL); });
    // The panel is hidden before the action runs, so an action that shows it again for a new
    // failure is not overruled.
    on(retryButton, [this] {
        Show(retryPanel, false);
        // The action is taken out before it is called. It can then store a new retryAction without
        // losing it, and a second press finds nothing to repeat.
        if (auto retry = std::exchange(retryAction, nullptr)) retry();
    });
    for (engine::Toggle* toggle : {soundToggle, menuPanelSoundToggle}) {
        if (toggle != nullptr) toggle->onValueChanged += [this](bool isOn) { OnSound(isOn); };
    }

    // Each handler captures its own button by value, so one method serves the whole touchpad and
    // learns which number was pressed. Unlike the calls through on, these loops do not test for
    // null, so the lists must hold real buttons.
    for (engine::Button* button : balckDiceButtonsList) {
        button->onClick += [this, button] { OnBlackNumberClick(button); };
    }
    for (engine::Button* button : redDiceButtonsList) {
        button->onClick += [this, button] { OnRedNumberClick(button); };
    }
    // Both buttons share OnMultiClick, which is told the pressed one by its argument.
    for (engine::Button* button : {multiClickBlackButton, multiClickRedButton}) {
        on(button, [this, button] { OnMultiClick(button); });
    }
    on(singleClickBlackButton, [this] { OnSingleClickBlack(); });
    on(singleClickRedButton, [this] { OnSingleClickRed(); });
    on(numGoButton, [this] { OnNumGO(); });
}

// ---------------------------------------------------------------------------------------------
// The day's combination and the jackpots

void GameplayManager::GetJackpotAmount() { StartTask(JackpotRound(), "GetJackpotAmount"); }

// The overlay is held only while the request is out. When the request fails, the jackpot labels
// keep the text they had.
engine::Task GameplayManager::JackpotRound() {
    auto busy = core::LoadingOverlay::Hold();
    auto jackpots = co_await api::call::GetJackpot();
    busy.Release();
    // The game set-up shows them again; until then the day's jackpots are on show from arrival.
    if (jackpots) SetJackpotTexts();
    Services().log->Info("GOT JACKPOT");
}

void GameplayManager::SetJackpotTexts() {
    SetText(jackpot20AmountText, core::Grouped(api::GetTodayJackpot::jackpot100Amount.value_or(std::string{})));
    SetText(jackpot100AmountText, core::Grouped(api::GetTodayJackpot::jackpot500Amount.value_or(std::string{})));
}

// Replaces the manager's combination with a copy of the announced numbers. GameplayDataManager
// calls it as soon as an answer has passed its checks, just before SetTodaysWinningText. Later
// changes to the holder's lists do not show here until it is called again.
void GameplayManager::GetSeenWinningNumbers() {
    winningBlackNumbers = gameplayDataManager->seenWinningBlackNumbers;
    winningRedNumbers = gameplayDataManager->seenWinningRedNumbers;
}

// Writes the current combination to two sets of labels. The first set drives the loop and the
// second is filled alongside it, with its own bound check because it may be shorter. With no
// combination loaded, neither set changes.
void GameplayManager::SetTodaysWinningText() {
    // Label lists longer than the combination keep their authored text past its end.
    for (std::size_t i = 0; i < blackWinningComb.size() && i < winningBlackNumbers.size(); ++i) {
        const std::string text = std::to_string(winningBlackNumbers[i]);
        blackWinningComb[i]->text = text;
        if (i < winBlackNumbers.size()) winBlackNumbers[i]->text = text;
    }
    for (std::size_t i = 0; i < redWinningComb.size() && i < winningRedNumbers.size(); ++i) {
        const std::string text = std::to_string(winningRedNumbers[i]);
        redWinningComb[i]->text = text;
        if (i < winRedNumbers.size()) winRedNumbers[i]->text = text;
    }
}

// Appends to the drawn lists instead of replacing them, so they must be empty beforehand to end up
// with a single draw. OnDrawNumber fills the source lists, and leaves them empty after a refusal
// or when the server has no numbers yet.
void GameplayManager::GetDrawnNumbers() {
    drawnBlackNumbers.insert(drawnBlackNumbers.end(), gameplayDataManager->drawBlackNumbers.begin(),
                             gameplayDataManager->drawBlackNumbers.end());
    drawnRedNumbers.insert(drawnRedNumbers.end(), gameplayDataManager->drawRedNumbers.begin(),
                           gameplayDataManager->drawRedNumbers.end());
}

// Replaces the combination, so empty source lists clear it. OnBlindWinningNumber does not fill
// these lists, as the Blind result is decided on the server.
void GameplayManager::GetBlindWinningNumbers() {
    winningBlackNumbers = gameplayDataManager->blindWinningBlackNumbers;
    winningRedNumbers = gameplayDataManager->blindWinningRedNumbers;
}

// Takes the combination generated on the device in Awake. It appends, unlike the Seen and Blind
// versions, so the winning lists have to be empty first.
void GameplayManager::GetWinningNumbers() {
    winningBlackNumbers.insert(winningBlackNumbers.end(),
                               gameplayDataManager->generatedTodaysWinningBlackNumbers.begin(),
                               gameplayDataManager->generatedTodaysWinningBlackNumbers.end());
    winningRedNumbers.insert(winningRedNumbers.end(), gameplayDataManager->generatedTodaysWinningRedNumbers.begin(),
                             gameplayDataManager->generatedTodaysWinningRedNumbers.end());
}

// Decides whether numbers form a combination this game can use: five different blacks from 1 to 68
// and one red from 1 to 25. Both the drawn numbers and the announced Seen numbers pass through it.
// The red may equal a black, as the two are never compared. Blacks 1, 2, 3, 4, 68 with red 25
// pass; the same blacks with red 26 do not.
bool GameplayManager::IsPlayableDraw(const std::vector<std::int32_t>& black, const std::vector<std::int32_t>& red) {
    // The sizes are checked first because red[0] is read further down.
    if (black.size() != static_cast<std::size_t>(GameplayDataManager::blackCount) || red.size() != 1) return false;
    const std::set<std::int32_t> distinct(black.begin(), black.end());
    // A set drops repeats: 3, 17, 17, 40, 68 leaves 4 entries against 5 numbers, so the draw is
    // refused.
    if (distinct.size() != black.size()) return false;
    const auto inRange = [](std::int32_t n, std::int32_t max) { return n >= 1 && n <= max; };
    return std::all_of(black.begin(), black.end(),
                       [&](std::int32_t n) { return inRange(n, GameplayDataManager::blackMax); }) &&
           inRange(red[0], GameplayDataManager::redMax);
}

// Takes the server's draw and ends in one of three ways: no numbers yet on a Seen entry goes on to
// the coin check with empty lists, a playable draw is stored and goes on to the same check, and
// anything else is refused with a popup. The holder's lists are cleared first, so a previous
// game's numbers cannot leak into this one.
void GameplayManager::OnDrawNumber(Text b1, Text b2, Text b3, Text b4, Text b5, Text r1) {
    auto& holder = *gameplayDataManager;
    holder.drawBlackNumbers.clear();
    holder.drawRedNumbers.clear();
    // A server that draws a Seen entry's numbers as its stake is paid answers none yet: they are
    // read after the debit.
    const auto absent = [](const Text& t) { return !t || *t == "null"; };
    // All six must be absent. If only some are, the answer goes on to the parsing below, fails
    // there and is refused.
    const bool noneYet = absent(b1) && absent(b2) && absent(b3) && absent(b4) && absent(b5) && absent(r1);
    // The empty answer is accepted only for a Seen game that has a userNumberId. In any other case
    // it falls through and is refused as a draw without numbers.
    if (noneYet && data->gameplayType == Type::Seen && core::UserDetails::userNumberId) {
        CheckForSufficientCoinsAndPlay(RoundStake().gameType, RoundStake().amount,
                                       ParseInt(api::GetMyTransactions::totalCoin).value_or(0));
        return;
    }
    const std::array<const Text*, 5> blacks{&b1, &b2, &b3, &b4, &b5};
    // Parsing goes on past a bad number, and the flag remembers it, so the decision is made once
    // for all six.
    bool numeric = true;
    for (const Text* text : blacks) {
        if (auto n = ParseInt(*text))
            holder.drawBlackNumbers.push_back(*n);
        else
            numeric = false;
    }
    if (auto n = ParseInt(r1))
        holder.drawRedNumbers.push_back(*n);
    else
        numeric = false;
    // The numbers index the touchpad and the dice: a draw that could not be played starts no game.
    if (!numeric || !IsPlayableDraw(holder.drawBlackNumbers, holder.drawRedNumbers)) {
        Services().log->Error("Draw numbers refused: " + b1.value_or("null") + "," + b2.value_or("null") + "," +
                              b3.value_or("null") + "," + b4.value_or("null") + "," + b5.value_or("null") + " red " +
                              r1.value_or("null"));
        // Numbers parsed before the bad one are already in the lists and have to be taken out
        // again.
        holder.drawBlackNumbers.clear();
        holder.drawRedNumbers.clear();
        core::ErrorPopup::Show(core::ErrorMessage::Refused);
        return;
    }
    // A balance that does not parse counts as 0, so any positive stake is then refused as not
    // enough coins.
    CheckForSufficientCoinsAndPlay(RoundStake().gameType, RoundStake().amount,
                                   ParseInt(api::GetMyTransactions::totalCoin).value_or(0));
}

// ---------------------------------------------------------------------------------------------
// Entry and the quiz hand-over

void GameplayManager::OnMainPlayButton() {
    auto& log = *Services().log;
    log.Info("Local version code " + std::to_string(data->appVersionCode) + ", server minimum " +
             std::to_string(api::AppVersionDetails::minimumAppVersion));
    // The gates run in a fixed order, and the first that fails ends the press: app version, then
    // coins, then the guest count. A version equal to the server minimum passes.
    if (data->appVersionCode < api::AppVersionDetails::minimumAppVersion) {
        ActivePanel(forceUpdaterPanel, true);
        return;
    }
    // This is a floor checked before a stake is chosen: 99 coins are turned away and 100 pass. The
    // chosen stake is compared with the balance later, in CheckForSufficientCoinsAndPlay.
    if (ParseInt(api::GetMyTransactions::totalCoin).value_or(0) < 100) {
        core::ErrorPopup::Show(core::ErrorMessage::NotEnoughCoins);
        return;
    }
    auto& prefs = *Services().prefs;
    if (prefs.GetInt(PrefKeys::GuestGameCount) >= data->guestGameCountLimit) {
        // The count is reset as the message is shown, so the limit interrupts one press and does
        // not lock the game. With a limit of 3, a count of 3 shows the message, and the next press
        // compares 0 with 3 and goes on.
        prefs.SetInt(PrefKeys::GuestGameCount, 0);
        core::ErrorPopup::Show(core::ErrorMessage::Guest);
        return;
    }
    ActivePanel(gameplaySettingPanel, true);
    gameplaySetingManager->panelState = GameplaySetingManager::PanelState::PricePanel;
    gameplaySetingManager->SetRupeeOrCoinObjects(prefs.GetInt(PrefKeys::GameType));
}

void GameplayManager::OnContinueForQuiz() {
    // One draw per press: a second press while the first is out would make a second entry.
    if (drawRound.Running()) return;
    // A game with nothing chosen would be debited as "None Game Played" with no way to pick.
    if (gameplaySetingManager != nullptr && !gameplaySetingManager->IsChosen()) {
        Services().log->Warning("Enter quiz refused: price " + std::to_string(static_cast<int>(data->gameplayPrice)) +
                                ", type " + std::to_string(static_cast<int>(data->gameplayType)) + ", turn " +
                                std::to_string(static_cast<int>(data->gameplayTurn)));
        if (gameplaySetingManager->enterQuizButton != nullptr)
            gameplaySetingManager->enterQuizButton->interactable = false;
        return;
    }
    // The round's stake is what the settings stored by now.
    stake.reset();
    // The handle is kept so that the Running test at the top can see this round while it waits for
    // the server.
    drawRound = StartTask(DrawNumberRound(), "DrawNumber");
}

// Reads the stake from the preferences on first use and then returns the stored copy, so the draw
// request and the coin check work with the same amount and game type even if the preferences
// change in between. OnContinueForQuiz resets it to begin a new round. The user id is kept both as
// text and as a number, which is 0 when the text is not numeric.
const GameplayManager::Stake& GameplayManager::RoundStake() {
    if (!stake) {
        const auto& prefs = *Services().prefs;
        const std::string userId = prefs.GetString(PrefKeys::userId);
        stake = Stake{prefs.GetInt(PrefKeys::GameplayAmount), prefs.GetInt(PrefKeys::GameType),
                      prefs.GetInt(PrefKeys::GameCategory), userId, ParseInt(userId).value_or(0)};
    }
    return *stake;
}

// Asks the server for the player's numbers and hands them to OnDrawNumber, which decides whether
// the game goes on. On failure nothing is stored, and the round can be started again from the
// failure message, without this code resetting the stake.
engine::Task GameplayManager::DrawNumberRound() {
    auto busy = core::LoadingOverlay::Hold();
    const Stake& round = RoundStake();
    auto numbers = co_await api::call::GetDrawNumber(round.amount, round.gameType, round.category, round.userId);
    // Released here and not at the end of the coroutine, so the overlay's hold is over before a
    // failure message or the next step appears.
    busy.Release();
    if (!numbers) {
        api::TellFailure(numbers, [this] { StartTask(DrawNumberRound()); });
        co_return;
    }
    const auto& n = *numbers;
    OnDrawNumber(n[0], n[1], n[2], n[3], n[4], n[5]);
}

// Last gate before the quiz. A balance equal to the stake is enough: 100 available for a game of
// 100 enters, while 99 gets the popup. A game type other than 0 or 1 ends here without a message,
// and only the log line shows that the call was made.
void GameplayManager::CheckForSufficientCoinsAndPlay(int gameType, int gameplayAmount, int availableCoins) {
    Services().log->Info("Game amount " + std::to_string(gameplayAmount) + ", available " +
                         std::to_string(availableCoins));
    // A rupee game is checked on its own wallet: the last balance fetched is that game type's.
    if (gameType != 0 && gameType != 1) return;
    if (availableCoins < gameplayAmount) {
        core::ErrorPopup::Show(core::ErrorMessage::NotEnoughCoins);
        return;
    }
    Services().log->Info("ENTER QUIZ");
    gameplaySetingManager->EnterQuiz();
}

// Begins the game proper once the player continues: the round is initialised, the settings close,
// and the stake is sent last, when the blocker already covers the screen.
void GameplayManager::OnContinueGame() {
    GameplayInitialization();
    ActivePanel(gameplaySettingPanel, false);
    // No picking before the stake is paid: the server settles nothing on an unpaid entry.
    Show(blocker, true);
    SetCoinToServer();
}

// ---------------------------------------------------------------------------------------------
// Screen controls

void GameplayManager::OnAccount() { ActivePanel(accountPanel, true); }
void GameplayManager::OnWinners() { ActivePanel(winnersListPanel, true); }
void GameplayManager::OnAddCoins() { core::ErrorPopup::Show(core::ErrorMessage::HowCoinsCome); }
void GameplayManager::OnTryRealGame() { OpenLink(core::Constraints::pemmoMainURL); }
void GameplayManager::OnContest() { core::ErrorPopup::Show(core::ErrorMessage::ContestsComing); }

// The music is muted here and unmuted in OnHowToPlayClose, while the sound switch pauses and
// resumes it through PlayMusic. Keeping the two apart means that closing this panel does not
// itself resume music the player has switched off. The panel is reset on opening and on closing,
// so each visit starts afresh.
void GameplayManager::OnHowToPlay() {
    ActivePanel(howToPlayPanel, true);
    if (soundManager != nullptr && soundManager->gameMusicAS != nullptr) soundManager->gameMusicAS->SetMute(true);
    if (howToPlayManager != nullptr) howToPlayManager->ResetHowToPlayPanel();
    Services().log->Info("How To Play Clicked");
}

void GameplayManager::OnHowToPlayClose() {
    ActivePanel(howToPlayPanel, false);
    if (soundManager != nullptr && soundManager->gameMusicAS != nullptr) soundManager->gameMusicAS->SetMute(false);
    if (howToPlayManager != nullptr) howToPlayManager->ResetHowToPlayPanel();
}

// Stores the choice as text, which Start reads back for both toggles, and then applies it to the
// music.
void GameplayManager::OnSound(bool isOn) {
    Services().prefs->SetString(PrefKeys::SoundState, isOn ? PrefKeys::True : PrefKeys::False);
    PlayMusic(isOn);
    // Two toggles stand for one setting, so the one that was not pressed has to be brought into
    // line.
    for (engine::Toggle* toggle : {soundToggle, menuPanelSoundToggle}) {
        if (toggle != nullptr) toggle->SetIsOn(isOn);
    }
    Services().log->Info(std::string("isOn= ") + (isOn ? "True" : "False"));
}

// Resumes paused music with UnPause, so it carries on from where it stopped, and uses Play only
// for music that is neither paused nor playing. Music already playing is left alone, so switching
// on twice does not restart the track.
void GameplayManager::PlayMusic(bool isOn) {
    engine::AudioSource* music = soundManager != nullptr ? soundManager->gameMusicAS : nullptr;
    if (music == nullptr) return;
    if (!isOn) {
        music->Pause();
    } else if (music->IsPaused()) {
        music->UnPause();
    } else if (!music->IsPlaying()) {
        music->Play();
    }
}

// A missing panel is ignored, so callers need no test of their own. The panel positions come from
// data, which must be set before any panel is moved.
void GameplayManager::ActivePanel(engine::GameObject* panel, bool status) {
    if (panel == nullptr) return;
    engine::ActivePanel(*panel, status, core::QuickUtil::Positions(*data));
}

// Returns at once and leaves the waiting to a task. The positions are worked out now, not when the
// wait ends.
void GameplayManager::ActivePanelAfterWait(engine::GameObject* panel, bool status, float waitTime) {
    if (panel == nullptr) return;
    StartTask(engine::ActivePanelAfterWait(*panel, status, waitTime, core::QuickUtil::Positions(*data)),
              "ActivePanelAfterWait");
}

// Without a screen to play on, the request is dropped silently.
void GameplayManager::PlaySoundImmediately(const engine::GameObject* soundObject) {
    if (engine::Screen* screen = GetScreen()) engine::PlaySoundImmediately(*screen, soundObject, Services().sound);
}

void GameplayManager::PlaySoundAfterWait(const engine::GameObject* soundObject, float waitTime) {
    if (engine::Screen* screen = GetScreen()) {
        // The screen is looked up when the call is made, and the task keeps using that one after
        // the wait.
        StartTask(engine::PlaySoundAfterWait(*screen, soundObject, waitTime, Services().sound), "PlaySoundAfterWait");
    }
}

void GameplayManager::OpenLink(const std::string& link) { Services().device->OpenURL(link); }
