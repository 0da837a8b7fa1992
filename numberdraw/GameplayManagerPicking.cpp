// The number-draw game's picking: the three ways to pick six numbers. The class is split by stage as its controller
// reads: set-up and settings (GameplayManager.cpp), picking (GameplayManagerPicking.cpp), result and reward
// (GameplayManagerResult.cpp).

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

// ---------------------------------------------------------------------------------------------
// Picking

void GameplayManager::GameplayInitialization() {
    // Prepares the screen for one round from the type, turn and price held in `data`. It must run
    // before any pick, because the click handlers below rely on the flags and counts reset here.
    Show(mainPlayButton ? mainPlayButton->gameObject : nullptr, false);
    Show(playOverlay, false);
    isBlackDone = false;
    isRedDone = false;
    _singleClickOnBlackCount = 0;
    _blackNumberClickCount = 0;
    _redNumberClickCount = 0;
    SetJackpotTexts();
    if (prizeManager != nullptr) prizeManager->SetJackpotForPrize();

    auto& log = *Services().log;
    const Turn turn = data->gameplayTurn;
    if (data->gameplayType == Type::Blind) {
        Show(seenTextObj, false);
        Show(blindTextObj, true);
        if (seenBlindToggle != nullptr) seenBlindToggle->SetIsOn(true);
        SetGameTypeOnGameOver(false);
        // Only the two dashboard turns call GetDrawnNumbers. On the touchpad the player's own
        // presses fill drawnBlackNumbers and drawnRedNumbers.
        if (turn == Turn::TouchPad) {
            TouchpadInteraction(true);
            log.Info("Inside Blind TouchPad");
        } else if (turn == Turn::MultiClick) {
            MultiClickInteraction(true);
            GetDrawnNumbers();
            log.Info("Inside Blind Multiclick");
        } else if (turn == Turn::SingleClick) {
            SingleClickInteraction(true);
            GetDrawnNumbers();
            log.Info("Inside Blind Singleclick");
        }
    } else if (data->gameplayType == Type::Seen) {
        Show(seenTextObj, true);
        Show(blindTextObj, false);
        // Starts a Seen game with the touchpad off. There is no TouchPad branch here, so only the
        // multi-click or single-click turn sets up a way to pick.
        TouchpadInteraction(false);
        if (seenBlindToggle != nullptr) seenBlindToggle->SetIsOn(false);
        SetGameTypeOnGameOver(true);
        if (turn == Turn::MultiClick) {
            MultiClickInteraction(true);
            GetDrawnNumbers();
        } else if (turn == Turn::SingleClick) {
            SingleClickInteraction(true);
            GetDrawnNumbers();
        }
    }

    const Price price = data->gameplayPrice;
    // With no price chosen, the price label and the price objects keep whatever state they had.
    if (price == Price::None) return;
    // The four prices fold into two flags. Rs100x2 gives hundred and doubled: the label reads
    // "100", and multiplier2X, rs20 and rs20x2 are shown. Rs500 gives neither: the label reads
    // "500", rs100 is shown, and multiplier2X and rs100x2 are hidden. So the rs20 objects go with
    // the 100 price and the rs100 objects with the 500 price.
    const bool hundred = price == Price::Rs100 || price == Price::Rs100x2;
    const bool doubled = price == Price::Rs100x2 || price == Price::Rs500x2;
    SetText(playCoinText, hundred ? "100" : "500");
    Show(multiplier2X, doubled);
    SetGamePriceOnGameOver(hundred);
    SetPriceMultiplierOnGameOver(hundred ? rs20x2 : rs100x2, doubled);
}

void GameplayManager::ShowQuizPanel() {
    // All three ways of picking end here. A Seen round has to be compared with the day's numbers
    // first, which may mean waiting for the server, so it runs as a task; other rounds go straight
    // on to OnRightAnswer.
    if (data->gameplayType == Type::Seen) {
        StartTask(SeenResultRound(), "SeenResult");
        return;
    }
    OnRightAnswer();
}

engine::Task GameplayManager::SeenResultRound() {
    if (winningBlackNumbers.empty() || winningRedNumbers.empty()) {
        // The day's numbers never came: ask once more before comparing against nothing.
        auto busy = core::LoadingOverlay::Hold();
        // The round is suspended here until the server answers. A failed call skips the hand-over
        // to gameplayDataManager, and the lists stay as they were.
        auto seen = co_await api::call::GetSeenWinningNumber();
        if (seen) {
            const auto& n = *seen;
            gameplayDataManager->OnSeenWinningNumber(n[0], n[1], n[2], n[3], n[4], n[5]);
        }
    }
    // Tested again because the lists, not the call's success, decide whether a comparison is
    // possible. One missing colour is enough to leave the result pending.
    if (winningBlackNumbers.empty() || winningRedNumbers.empty()) {
        ShowPendingResult();
        co_return;
    }
    // Reached only when both colours are known, so CheckMatch never compares against an empty
    // list.
    CheckMatch();
    OnRightAnswer();
}

void GameplayManager::ShowPendingResult() {
    Services().log->Warning("Seen winning numbers unknown; the result is left to the server");
    // Every other result panel is hidden first, so that the pending one can't appear beside a win
    // or a loss.
    for (engine::GameObject* part :
         {winResultPanel, lostResultPanel, blindResultPanel, aasPaasOverPanel, aasPaasWinPanel}) {
        Show(part, false);
    }
    Show(pendingResultPanel, true);
    // Started without waiting for it, so the player's numbers are put on the panel while the
    // report is still under way.
    StartTask(QuizReportRound(), "QuizReport");
    SetTextOnNumber(drawnBlackNumbers, drawnRedNumbers, true);
}

void GameplayManager::TouchpadInteraction(bool a) {
    // Switches between touchpad and dashboard: the number buttons follow `a` and the four
    // dashboard buttons take its opposite. The button lists are dereferenced without a check, so
    // they must not hold null, whereas the single buttons may be unbound.
    for (auto* list : {&balckDiceButtonsList, &redDiceButtonsList}) {
        for (engine::Button* button : *list) button->interactable = a;
    }
    for (engine::Button* button :
         {multiClickBlackButton, multiClickRedButton, singleClickBlackButton, singleClickRedButton}) {
        if (button != nullptr) button->interactable = !a;
    }
    // All four hands are set here. With `a` true only the black touchpad hand shows, since black
    // is picked first.
    Show(touchpadBlackHand, a);
    Show(touchpadRedHand, !a);
    Show(dashboardBlackHand, !a);
    Show(dashboardRedHand, !a);
}

void GameplayManager::MultiClickInteraction(bool a) {
    // Multi-click and single-click buttons exclude each other: showing one pair hides the other.
    Show(multiClickBlackButton ? multiClickBlackButton->gameObject : nullptr, a);
    Show(multiClickRedButton ? multiClickRedButton->gameObject : nullptr, a);
    Show(singleClickBlackButton ? singleClickBlackButton->gameObject : nullptr, !a);
    Show(singleClickRedButton ? singleClickRedButton->gameObject : nullptr, !a);
    // Must come before the hand calls below, because TouchpadInteraction sets all four hands
    // itself. With `a` true it leaves the red touchpad hand and both dashboard hands showing, and
    // the next four lines reduce that to the black dashboard hand alone.
    TouchpadInteraction(!a);
    Show(touchpadBlackHand, !a);
    Show(touchpadRedHand, !a);
    Show(dashboardBlackHand, a);
    Show(dashboardRedHand, !a);
}

void GameplayManager::SingleClickInteraction(bool a) {
    Show(singleClickBlackButton ? singleClickBlackButton->gameObject : nullptr, a);
    Show(singleClickRedButton ? singleClickRedButton->gameObject : nullptr, a);
    Show(multiClickBlackButton ? multiClickBlackButton->gameObject : nullptr, !a);
    Show(multiClickRedButton ? multiClickRedButton->gameObject : nullptr, !a);
    // The same order as in MultiClickInteraction: the hands are corrected after this call, or the
    // red ones would stay visible when `a` is true.
    TouchpadInteraction(!a);
    Show(touchpadBlackHand, !a);
    Show(touchpadRedHand, !a);
    Show(dashboardRedHand, !a);
    Show(dashboardBlackHand, a);
}

void GameplayManager::DisableAllPlayInteraction() {
    for (engine::Button* button :
         {multiClickBlackButton, multiClickRedButton, singleClickBlackButton, singleClickRedButton}) {
        // The dashboard buttons disappear, while the touchpad's numbers stay visible below and
        // merely stop responding.
        Show(button ? button->gameObject : nullptr, false);
    }
    for (auto* list : {&balckDiceButtonsList, &redDiceButtonsList}) {
        for (engine::Button* button : *list) button->interactable = false;
    }
}

void GameplayManager::AllHandsActive(bool a) {
    for (engine::GameObject* hand : {dashboardBlackHand, dashboardRedHand, touchpadBlackHand, touchpadRedHand}) {
        Show(hand, a);
    }
}

void GameplayManager::TouchpadBlackHandsActive(bool a) { Show(touchpadBlackHand, a); }
void GameplayManager::TouchpadRedHandsActive(bool a) { Show(touchpadRedHand, a); }
void GameplayManager::DashboardBlackHandsActive(bool a) { Show(dashboardBlackHand, a); }
void GameplayManager::DashboardRedHandsActive(bool a) { Show(dashboardRedHand, a); }

void GameplayManager::SetTouchpadNumbers() {
    for (auto* list : {&balckDiceButtonsList, &redDiceButtonsList}) {
        // The object's name serves as both caption and value: the click handlers parse the same
        // name, so a number button must be named with a plain integer, or its presses are ignored.
        for (engine::Button* button : *list) SetText(CaptionOf(button->gameObject), button->gameObject->name);
    }
}

void GameplayManager::ClearDashboardNumbers() {
    for (auto* list : {&blackDrawnList, &redDrawnList}) {
        // Empties the dashboard by disabling the slot images; the single-click and multi-click
        // handlers enable them again one at a time.
        for (engine::Image* slot : *list) slot->SetEnabled(false);
    }
}

void GameplayManager::OnBlackNumberClick(engine::Button* btn) {
    // Each press toggles a number: a chosen one is taken back, a new one is added while there is
    // room. Once blackPicks numbers are chosen, pressing another changes nothing until one is
    // taken back.
    const auto number = ParseInt(btn->gameObject->name);
    if (!number) return;
    engine::Image* image = btn->gameObject->GetComponent<engine::Image>();
    engine::Label* caption = CaptionOf(btn->gameObject);
    const int blackPicks = GameplayDataManager::blackCount;
    if (auto it = std::find(drawnBlackNumbers.begin(), drawnBlackNumbers.end(), *number);
        it != drawnBlackNumbers.end()) {
        drawnBlackNumbers.erase(it);
        if (image) image->sprite = unselectedBlackSprite;
        if (caption) caption->color = kWhite;
        // The count moves together with the list, down with each erase and up with each push_back.
        // The checks below read the count, so a change to one needs the same change to the other.
        --_blackNumberClickCount;
        PlaySoundImmediately(soundManager ? soundManager->touchpadClickSound : nullptr);
    } else if (static_cast<int>(drawnBlackNumbers.size()) < blackPicks) {
        drawnBlackNumbers.push_back(*number);
        if (image) image->sprite = selectedSprite;
        if (caption) caption->color = kBlack;
        ++_blackNumberClickCount;
        PlaySoundImmediately(soundManager ? soundManager->touchpadClickSound : nullptr);
    }
    // Recomputed on every press, so taking back a black number reopens black and blocks red again.
    // A red number chosen earlier is kept: when the blacks are complete once more, isRedDone is
    // still true and both hands go off.
    isBlackDone = _blackNumberClickCount == blackPicks;
    if (!isBlackDone) {
        TouchpadBlackHandsActive(true);
        TouchpadRedHandsActive(false);
    } else if (!isRedDone) {
        TouchpadBlackHandsActive(false);
        TouchpadRedHandsActive(true);
    } else {
        TouchpadBlackHandsActive(false);
        TouchpadRedHandsActive(false);
    }
    // Go needs both colours: five black and one red make 6 and show it, and taking back any one
    // makes 5 and hides it.
    Show(numGoButton->gameObject, _blackNumberClickCount + _redNumberClickCount == kTotalPicks);
}

void GameplayManager::OnRedNumberClick(engine::Button* btn) {
    // Red waits for a complete set of blacks. This also holds for taking a red number back.
    if (!isBlackDone) return;
    const auto number = ParseInt(btn->gameObject->name);
    if (!number) return;
    engine::Image* image = btn->gameObject->GetComponent<engine::Image>();
    engine::Label* caption = CaptionOf(btn->gameObject);
    if (auto it = std::find(drawnRedNumbers.begin(), drawnRedNumbers.end(), *number); it != drawnRedNumbers.end()) {
        drawnRedNumbers.erase(it);
        if (image) image->sprite = unselectedRedSprite;
        if (caption) caption->color = kWhite;
        --_redNumberClickCount;
        PlaySoundImmediately(soundManager ? soundManager->touchpadClickSound : nullptr);
    } else if (drawnRedNumbers.empty()) {
        drawnRedNumbers.push_back(*number);
        if (image) image->sprite = selectedSprite;
        if (caption) caption->color = kBlack;
        ++_redNumberClickCount;
        PlaySoundImmediately(soundManager ? soundManager->touchpadClickSound : nullptr);
    }
    // Black is known to be complete at this point, so the hand either points at red or is hidden.
    isRedDone = _redNumberClickCount == 1;
    if (isRedDone) {
        TouchpadBlackHandsActive(false);
        TouchpadRedHandsActive(false);
    } else {
        TouchpadRedHandsActive(true);
        TouchpadBlackHandsActive(false);
    }
    Show(numGoButton->gameObject, _blackNumberClickCount + _redNumberClickCount == kTotalPicks);
}

void GameplayManager::OnNumGO() {
    // The button goes first, so the round can't be submitted twice. The rest matches EndPicking,
    // which closes the two dashboard ways.
    Show(numGoButton->gameObject, false);
    DisableAllPlayInteraction();
    Show(blocker, true);
    ShowQuizPanel();
}

void GameplayManager::OnSingleClickBlack() {
    const int blackPicks = GameplayDataManager::blackCount;
    // The second test keeps the index inside blackDrawnList when fewer slots are bound than there
    // are picks.
    if (_singleClickOnBlackCount >= blackPicks || _singleClickOnBlackCount >= static_cast<int>(blackDrawnList.size()))
        return;
    // A press reveals the next slot in order and adds nothing to drawnBlackNumbers, so the player
    // chooses the moment and not the number.
    blackDrawnList[static_cast<std::size_t>(_singleClickOnBlackCount)]->SetEnabled(true);
    ++_singleClickOnBlackCount;
    PlaySoundImmediately(soundManager ? soundManager->dashboardSound : nullptr);
    if (blackRingAnimator != nullptr) blackRingAnimator->SetTrigger("Go");
    if (_singleClickOnBlackCount == blackPicks) {
        isBlackDone = true;
        DashboardBlackHandsActive(false);
        DashboardRedHandsActive(true);
    }
    // Five blacks alone make 5, short of kTotalPicks, so it is normally the red press that ends
    // the picking.
    if (_singleClickOnBlackCount + _singleClickOnRedCount == kTotalPicks) EndPicking();
}

void GameplayManager::OnSingleClickRed() {
    // Takes one press, and only after the blacks are complete; the empty test protects the index
    // below.
    if (_singleClickOnRedCount >= 1 || !isBlackDone || redDrawnList.empty()) return;
    redDrawnList[static_cast<std::size_t>(_singleClickOnRedCount)]->SetEnabled(true);
    if (redRingAnimator != nullptr) redRingAnimator->SetTrigger("Go");
    isRedDone = true;
    ++_singleClickOnRedCount;
    DashboardBlackHandsActive(false);
    DashboardRedHandsActive(false);
    PlaySoundImmediately(soundManager ? soundManager->dashboardSound : nullptr);
    if (_singleClickOnBlackCount + _singleClickOnRedCount == kTotalPicks) EndPicking();
}

void GameplayManager::OnMultiClick(engine::Button* btn) {
    if (btn == multiClickBlackButton) {
        // Switched off before the task starts: a second press would run SetBlackNumber twice and
        // count every slot twice, so the total would miss kTotalPicks.
        btn->interactable = false;
        if (blackRingAnimator != nullptr) blackRingAnimator->SetTrigger("Go");
        PlaySoundImmediately(soundManager ? soundManager->dashboardSound : nullptr);
        StartTask(SetBlackNumber(0.5f), "SetBlackNumber");
    } else if (btn == multiClickRedButton && isBlackDone) {
        btn->interactable = false;
        PlaySoundImmediately(soundManager ? soundManager->dashboardSound : nullptr);
        if (redRingAnimator != nullptr) redRingAnimator->SetTrigger("Go");
        StartTask(SetRedNumber(0.5f), "SetRedNumber");
    }
}

engine::Task GameplayManager::SetBlackNumber(float waitTime) {
    // Reveals the slots one by one with a pause after each, the last included: five slots at 0.5
    // seconds hold red back for 2.5 seconds. The loop stays suspended inside blackDrawnList, so
    // that list must not change while the task runs.
    for (engine::Image* slot : blackDrawnList) {
        ++_multiClickDrawnBlackCount;
        slot->SetEnabled(true);
        DashboardBlackHandsActive(false);
        co_await engine::Wait(waitTime);
    }
    isBlackDone = true;
    DashboardRedHandsActive(true);
    // The counts come from the number of slots bound, so the black and red lists together must
    // hold exactly kTotalPicks slots for the picking to end.
    if (_multiClickDrawnBlackCount + _multiClickDrawnRedCount == kTotalPicks) EndPicking();
}

engine::Task GameplayManager::SetRedNumber(float waitTime) {
    for (engine::Image* slot : redDrawnList) {
        ++_multiClickDrawnRedCount;
        slot->SetEnabled(true);
        // The pause also follows the last red slot, so it can be seen before the round moves on.
        co_await engine::Wait(waitTime);
    }
    isRedDone = true;
    DashboardBlackHandsActive(false);
    DashboardRedHandsActive(false);
    // With five black slots already counted, the one red slot brings the total to 6 and ends the
    // picking.
    if (_multiClickDrawnBlackCount + _multiClickDrawnRedCount == kTotalPicks) EndPicking();
}

void GameplayManager::EndPicking() {
    // Input is shut off before the result is started, because a Seen round may then wait for the
    // server with this screen still showing.
    DisableAllPlayInteraction();
    Show(blocker, true);
    ShowQuizPanel();
}

void GameplayManager::SetGameTypeOnGameOver(bool isSeen) {
    // Exactly one of the two labels shows. GameplayInitialization sets them at the start of the
    // round, so they are in place before the game ends.
    Show(seenType, isSeen);
    Show(blindType, !isSeen);
}

void GameplayManager::SetGamePriceOnGameOver(bool is20) {
    // `is20` picks the lower of the two prices; GameplayInitialization passes true for the 100
    // price.
    Show(rs20, is20);
    Show(rs100, !is20);
}

void GameplayManager::SetPriceMultiplierOnGameOver(engine::GameObject* multiplierGo, bool is2x) {
    // Touches only the object it is given; the caller chooses the one that belongs to the current
    // price.
    Show(multiplierGo, is2x);
}
