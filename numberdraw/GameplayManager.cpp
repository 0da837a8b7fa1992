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
#include "core/Amounts.h"
#include "core/Constraints.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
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
#include "i18n/I18NRichText.h"
#include "numberdraw/DiceShowEffect.h"
#include "numberdraw/GameplayDataManager.h"
#include "numberdraw/GameplaySetingManager.h"
#include "numberdraw/HowToPlayManager.h"
#include "numberdraw/PrizeManager.h"
#include "quiz/QuizManager.h"

using Type = core::QuickData::GameplayType;
using Turn = core::QuickData::GameplayTurn;
using Price = core::QuickData::GameplayPrice;
using Text = std::optional<std::string>;

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};
// A match and a miss must tell apart at a glance.
constexpr engine::Color kMatched = core::ToColor(core::kTheme.color.success);
constexpr engine::Color kUnmatched = core::ToColor(core::kTheme.color.danger);
// How long the result waits for the quiz report's answer before it keeps what it computed.
constexpr double kReportWaitSeconds = 20;

std::optional<int> ParseInt(const Text& text) {
    if (!text || text->empty()) return std::nullopt;
    int value = 0;
    const char* first = text->data();
    const char* last = first + text->size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last) return std::nullopt;
    return value;
}

int StoredInt(engine::PreferenceStore& prefs, const char* key) { return prefs.GetInt(key); }

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

void SetText(engine::Label* label, const std::string& text) {
    if (label != nullptr) label->text = text;
}

engine::Label* CaptionOf(engine::GameObject* object) {
    return object != nullptr ? object->GetComponentInChildren<engine::Label>(true) : nullptr;
}

bool Contains(const std::vector<std::int32_t>& list, std::int32_t n) {
    return std::find(list.begin(), list.end(), n) != list.end();
}

const char* TypeName(Type type) {
    switch (type) {
        case Type::Seen:
            return "Seen";
        case Type::Blind:
            return "Blind";
        case Type::None:
            return "None";
    }
    return "None";
}

}  // namespace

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
    // Fields are wired once every object exists, so the creation steps run here.
    GetJackpotAmount();

    SetTouchpadNumbers();
    ClearDashboardNumbers();
    DisableAllPlayInteraction();
    AllHandsActive(false);
    Show(blocker, false);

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

    const bool soundOn = Services().prefs->GetString("SoundState") != "False";
    for (engine::Toggle* toggle : {soundToggle, menuPanelSoundToggle}) {
        if (toggle != nullptr) toggle->SetIsOn(soundOn);
    }
    SetText(playerNameText, Services().prefs->GetString("userName"));
}

void GameplayManager::Update() {
    // The Blind result counts down with the game screen's time to the draw.
    if (blindResultTimeText != nullptr && resultTimeEnText != nullptr && blindResultPanel != nullptr &&
        blindResultPanel->ActiveSelf() && blindResultTimeText->text != resultTimeEnText->text) {
        blindResultTimeText->text = resultTimeEnText->text;
    }
}

void GameplayManager::WireControls() {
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
        on(replay, [this] { OnReplay(); });
    }
    on(userAccountButton, [this] { OnAccount(); });
    on(prizeButton, [this] { OnPrizeButton(); });
    on(prizeBackButton, [this] { ActivePanel(prizePanel, false); });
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
    on(retryButton, [this] {
        Show(retryPanel, false);
        if (auto retry = std::exchange(retryAction, nullptr)) retry();
    });
    for (engine::Toggle* toggle : {soundToggle, menuPanelSoundToggle}) {
        if (toggle != nullptr) toggle->onValueChanged += [this](bool isOn) { OnSound(isOn); };
    }

    for (engine::Button* button : balckDiceButtonsList) {
        button->onClick += [this, button] { OnBlackNumberClick(button); };
    }
    for (engine::Button* button : redDiceButtonsList) {
        button->onClick += [this, button] { OnRedNumberClick(button); };
    }
    for (engine::Button* button : {multiClickBlackButton, multiClickRedButton}) {
        on(button, [this, button] { OnMultiClick(button); });
    }
    on(singleClickBlackButton, [this] { OnSingleClickBlack(); });
    on(singleClickRedButton, [this] { OnSingleClickRed(); });
    on(numGoButton, [this] { OnNumGO(); });
}

// ---------------------------------------------------------------------------------------------
// The day's combination and the jackpots

void GameplayManager::GetJackpotAmount() {
    StartTask(
        [](GameplayManager* self) -> engine::Task {
            auto busy = core::LoadingOverlay::Hold();
            auto jackpots = co_await api::call::GetJackpot();
            busy.Release();
            // The game set-up shows them again; until then the day's jackpots are on show from arrival.
            if (jackpots) self->SetJackpotTexts();
            self->Services().log->Info("GOT JACKPOT");
        }(this),
        "GetJackpotAmount");
}

void GameplayManager::SetJackpotTexts() {
    SetText(jackpot20AmountText, core::Grouped(api::GetTodayJackpot::jackpot100Amount.value_or(std::string{})));
    SetText(jackpot100AmountText, core::Grouped(api::GetTodayJackpot::jackpot500Amount.value_or(std::string{})));
}

void GameplayManager::GetSeenWinningNumbers() {
    winningBlackNumbers = gameplayDataManager->seenWinningBlackNumbers;
    winningRedNumbers = gameplayDataManager->seenWinningRedNumbers;
}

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

void GameplayManager::GetDrawnNumbers() {
    drawnBlackNumbers.insert(drawnBlackNumbers.end(), gameplayDataManager->drawBlackNumbers.begin(),
                             gameplayDataManager->drawBlackNumbers.end());
    drawnRedNumbers.insert(drawnRedNumbers.end(), gameplayDataManager->drawRedNumbers.begin(),
                           gameplayDataManager->drawRedNumbers.end());
}

void GameplayManager::GetBlindWinningNumbers() {
    winningBlackNumbers = gameplayDataManager->blindWinningBlackNumbers;
    winningRedNumbers = gameplayDataManager->blindWinningRedNumbers;
}

void GameplayManager::GetWinningNumbers() {
    winningBlackNumbers.insert(winningBlackNumbers.end(),
                               gameplayDataManager->generatedTodaysWinningBlackNumbers.begin(),
                               gameplayDataManager->generatedTodaysWinningBlackNumbers.end());
    winningRedNumbers.insert(winningRedNumbers.end(), gameplayDataManager->generatedTodaysWinningRedNumbers.begin(),
                             gameplayDataManager->generatedTodaysWinningRedNumbers.end());
}

bool GameplayManager::IsPlayableDraw(const std::vector<std::int32_t>& black, const std::vector<std::int32_t>& red) {
    if (black.size() != static_cast<std::size_t>(GameplayDataManager::blackCount) || red.size() != 1) return false;
    const std::set<std::int32_t> distinct(black.begin(), black.end());
    if (distinct.size() != black.size()) return false;
    const auto inRange = [](std::int32_t n, std::int32_t max) { return n >= 1 && n <= max; };
    return std::all_of(black.begin(), black.end(),
                       [&](std::int32_t n) { return inRange(n, GameplayDataManager::blackMax); }) &&
           inRange(red[0], GameplayDataManager::redMax);
}

void GameplayManager::OnDrawNumber(Text b1, Text b2, Text b3, Text b4, Text b5, Text r1) {
    auto& holder = *gameplayDataManager;
    holder.drawBlackNumbers.clear();
    holder.drawRedNumbers.clear();
    // A server that draws a Seen entry's numbers as its stake is paid answers none yet: they are
    // read after the debit.
    const auto absent = [](const Text& t) { return !t || *t == "null"; };
    const bool noneYet = absent(b1) && absent(b2) && absent(b3) && absent(b4) && absent(b5) && absent(r1);
    if (noneYet && data->gameplayType == Type::Seen && core::UserDetails::userNumberId) {
        auto& prefs = *Services().prefs;
        CheckForSufficientCoinsAndPlay(StoredInt(prefs, "GameType"), StoredInt(prefs, "GameplayAmount"),
                                       ParseInt(api::GetMyTransactions::totalCoin).value_or(0));
        return;
    }
    const std::array<const Text*, 5> blacks{&b1, &b2, &b3, &b4, &b5};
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
        holder.drawBlackNumbers.clear();
        holder.drawRedNumbers.clear();
        core::ErrorPopup::Show(core::ErrorMessage::Refused);
        return;
    }
    auto& prefs = *Services().prefs;
    CheckForSufficientCoinsAndPlay(StoredInt(prefs, "GameType"), StoredInt(prefs, "GameplayAmount"),
                                   ParseInt(api::GetMyTransactions::totalCoin).value_or(0));
}

// ---------------------------------------------------------------------------------------------
// Entry and the quiz hand-over

void GameplayManager::OnMainPlayButton() {
    auto& log = *Services().log;
    log.Info("Local version code " + std::to_string(data->appVersionCode) + ", server minimum " +
             std::to_string(api::AppVersionDetails::minimumAppVersion));
    if (data->appVersionCode < api::AppVersionDetails::minimumAppVersion) {
        ActivePanel(forceUpdaterPanel, true);
        return;
    }
    if (ParseInt(api::GetMyTransactions::totalCoin).value_or(0) < 100) {
        core::ErrorPopup::Show(core::ErrorMessage::NotEnoughCoins);
        return;
    }
    auto& prefs = *Services().prefs;
    if (prefs.GetInt("GuestGameCount") >= data->guestGameCountLimit) {
        prefs.SetInt("GuestGameCount", 0);
        core::ErrorPopup::Show(core::ErrorMessage::Guest);
        return;
    }
    ActivePanel(gameplaySettingPanel, true);
    gameplaySetingManager->panelState = GameplaySetingManager::PanelState::PricePanel;
    gameplaySetingManager->SetRupeeOrCoinObjects(prefs.GetInt("GameType"));
}

void GameplayManager::OnContinueForQuiz() {
    // One draw per press: a second press while the first is out would make a second entry.
    if (drawRequestInFlight) return;
    // A game with nothing chosen would be debited as "None Game Played" with no way to pick.
    if (gameplaySetingManager != nullptr && !gameplaySetingManager->IsChosen()) {
        Services().log->Warning("Enter quiz refused: price " + std::to_string(static_cast<int>(data->gameplayPrice)) +
                                ", type " + std::to_string(static_cast<int>(data->gameplayType)) + ", turn " +
                                std::to_string(static_cast<int>(data->gameplayTurn)));
        if (gameplaySetingManager->enterQuizButton != nullptr)
            gameplaySetingManager->enterQuizButton->interactable = false;
        return;
    }
    StartTask(DrawNumberRound(), "DrawNumber");
}

engine::Task GameplayManager::DrawNumberRound() {
    drawRequestInFlight = true;
    auto busy = core::LoadingOverlay::Hold();
    auto& prefs = *Services().prefs;
    const auto userId = ParseInt(prefs.GetString("userId")).value_or(0);
    auto numbers = co_await api::call::GetDrawNumber(prefs.GetInt("GameplayAmount"), prefs.GetInt("GameType"),
                                                     prefs.GetInt("GameCategory"), userId);
    busy.Release();
    drawRequestInFlight = false;
    if (!numbers) {
        core::ErrorPopup::Show(api::MessageFor(numbers));
        co_return;
    }
    const auto& n = *numbers;
    OnDrawNumber(n[0], n[1], n[2], n[3], n[4], n[5]);
}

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

void GameplayManager::OnContinueGame() {
    GameplayInitialization();
    ActivePanel(gameplaySettingPanel, false);
    // No picking before the stake is paid: the server settles nothing on an unpaid entry.
    Show(blocker, true);
    SetCoinToServer();
}

// ---------------------------------------------------------------------------------------------
// Picking

void GameplayManager::GameplayInitialization() {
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
    if (price == Price::None) return;
    const bool hundred = price == Price::Rs100 || price == Price::Rs100x2;
    const bool doubled = price == Price::Rs100x2 || price == Price::Rs500x2;
    SetText(playCoinText, hundred ? "100" : "500");
    Show(multiplier2X, doubled);
    SetGamePriceOnGameOver(hundred);
    SetPriceMultiplierOnGameOver(hundred ? rs20x2 : rs100x2, doubled);
}

void GameplayManager::ShowQuizPanel() {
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
        auto seen = co_await api::call::GetSeenWinningNumber();
        if (seen) {
            const auto& n = *seen;
            gameplayDataManager->OnSeenWinningNumber(n[0], n[1], n[2], n[3], n[4], n[5]);
        }
    }
    if (winningBlackNumbers.empty() || winningRedNumbers.empty()) {
        ShowPendingResult();
        co_return;
    }
    CheckMatch();
    OnRightAnswer();
}

void GameplayManager::ShowPendingResult() {
    Services().log->Warning("Seen winning numbers unknown; the result is left to the server");
    for (engine::GameObject* part :
         {winResultPanel, lostResultPanel, blindResultPanel, aasPaasOverPanel, aasPaasWinPanel}) {
        Show(part, false);
    }
    Show(pendingResultPanel, true);
    api::QuizDetails::postStatus.reset();
    if (setQuizPlayedToServer) setQuizPlayedToServer();
    SetTextOnNumber(drawnBlackNumbers, drawnRedNumbers, true);
}

void GameplayManager::TouchpadInteraction(bool a) {
    for (auto* list : {&balckDiceButtonsList, &redDiceButtonsList}) {
        for (engine::Button* button : *list) button->interactable = a;
    }
    for (engine::Button* button :
         {multiClickBlackButton, multiClickRedButton, singleClickBlackButton, singleClickRedButton}) {
        if (button != nullptr) button->interactable = !a;
    }
    Show(touchpadBlackHand, a);
    Show(touchpadRedHand, !a);
    Show(dashboardBlackHand, !a);
    Show(dashboardRedHand, !a);
}

void GameplayManager::MultiClickInteraction(bool a) {
    Show(multiClickBlackButton ? multiClickBlackButton->gameObject : nullptr, a);
    Show(multiClickRedButton ? multiClickRedButton->gameObject : nullptr, a);
    Show(singleClickBlackButton ? singleClickBlackButton->gameObject : nullptr, !a);
    Show(singleClickRedButton ? singleClickRedButton->gameObject : nullptr, !a);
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
    TouchpadInteraction(!a);
    Show(touchpadBlackHand, !a);
    Show(touchpadRedHand, !a);
    Show(dashboardRedHand, !a);
    Show(dashboardBlackHand, a);
}

void GameplayManager::DisableAllPlayInteraction() {
    for (engine::Button* button :
         {multiClickBlackButton, multiClickRedButton, singleClickBlackButton, singleClickRedButton}) {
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
        for (engine::Button* button : *list) SetText(CaptionOf(button->gameObject), button->gameObject->name);
    }
}

void GameplayManager::ClearDashboardNumbers() {
    for (auto* list : {&blackDrawnList, &redDrawnList}) {
        for (engine::Image* slot : *list) slot->SetEnabled(false);
    }
}

void GameplayManager::OnBlackNumberClick(engine::Button* btn) {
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
        --_blackNumberClickCount;
        PlaySoundImmediately(soundManager ? soundManager->touchpadClickSound : nullptr);
    } else if (static_cast<int>(drawnBlackNumbers.size()) < blackPicks) {
        drawnBlackNumbers.push_back(*number);
        if (image) image->sprite = selectedSprite;
        if (caption) caption->color = kBlack;
        ++_blackNumberClickCount;
        PlaySoundImmediately(soundManager ? soundManager->touchpadClickSound : nullptr);
    }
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
    Show(numGoButton->gameObject, _blackNumberClickCount + _redNumberClickCount == kTotalPicks);
}

void GameplayManager::OnRedNumberClick(engine::Button* btn) {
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
    Show(numGoButton->gameObject, false);
    DisableAllPlayInteraction();
    Show(blocker, true);
    ShowQuizPanel();
}

void GameplayManager::OnSingleClickBlack() {
    const int blackPicks = GameplayDataManager::blackCount;
    if (_singleClickOnBlackCount >= blackPicks || _singleClickOnBlackCount >= static_cast<int>(blackDrawnList.size()))
        return;
    blackDrawnList[static_cast<std::size_t>(_singleClickOnBlackCount)]->SetEnabled(true);
    ++_singleClickOnBlackCount;
    PlaySoundImmediately(soundManager ? soundManager->dashboardSound : nullptr);
    if (blackRingAnimator != nullptr) blackRingAnimator->SetTrigger("Go");
    if (_singleClickOnBlackCount == blackPicks) {
        isBlackDone = true;
        DashboardBlackHandsActive(false);
        DashboardRedHandsActive(true);
    }
    if (_singleClickOnBlackCount + _singleClickOnRedCount == kTotalPicks) EndPicking();
}

void GameplayManager::OnSingleClickRed() {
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
    for (engine::Image* slot : blackDrawnList) {
        ++_multiClickDrawnBlackCount;
        slot->SetEnabled(true);
        DashboardBlackHandsActive(false);
        co_await engine::Wait(waitTime);
    }
    isBlackDone = true;
    DashboardRedHandsActive(true);
    if (_multiClickDrawnBlackCount + _multiClickDrawnRedCount == kTotalPicks) EndPicking();
}

engine::Task GameplayManager::SetRedNumber(float waitTime) {
    for (engine::Image* slot : redDrawnList) {
        ++_multiClickDrawnRedCount;
        slot->SetEnabled(true);
        co_await engine::Wait(waitTime);
    }
    isRedDone = true;
    DashboardBlackHandsActive(false);
    DashboardRedHandsActive(false);
    if (_multiClickDrawnBlackCount + _multiClickDrawnRedCount == kTotalPicks) EndPicking();
}

void GameplayManager::EndPicking() {
    DisableAllPlayInteraction();
    Show(blocker, true);
    ShowQuizPanel();
}

void GameplayManager::SetGameTypeOnGameOver(bool isSeen) {
    Show(seenType, isSeen);
    Show(blindType, !isSeen);
}

void GameplayManager::SetGamePriceOnGameOver(bool is20) {
    Show(rs20, is20);
    Show(rs100, !is20);
}

void GameplayManager::SetPriceMultiplierOnGameOver(engine::GameObject* multiplierGo, bool is2x) {
    Show(multiplierGo, is2x);
}

// ---------------------------------------------------------------------------------------------
// Result

void GameplayManager::CheckMatch() {
    const auto mark = [this](engine::GameObject* entry, std::int32_t number, bool matched, std::size_t tick) {
        if (entry != nullptr) {
            SetText(entry->GetChild(0) ? entry->GetChild(0)->GetComponent<engine::Label>() : nullptr,
                    std::to_string(number));
            if (engine::GameObject* picture = entry->GetChild(1)) {
                if (auto* image = picture->GetComponent<engine::Image>()) {
                    image->sprite = matched ? matchSprite : unMatchSprite;
                    image->color = matched ? kMatched : kUnmatched;
                }
            }
        }
        if (tikObject != nullptr && tikObject->GetChild(tick) != nullptr) {
            if (engine::GameObject* tickImage = tikObject->GetChild(tick)->GetChild(0)) {
                if (auto* image = tickImage->GetComponent<engine::Image>()) {
                    image->sprite = matched ? matchSprite : unMatchSprite;
                    image->color = matched ? kMatched : kUnmatched;
                }
            }
        }
    };
    for (std::size_t i = 0; i < drawnBlackNumbers.size(); ++i) {
        const bool matched = Contains(winningBlackNumbers, drawnBlackNumbers[i]);
        if (matched) ++blackMatchCount;
        mark(i < yourBlackNumbers.size() ? yourBlackNumbers[i] : nullptr, drawnBlackNumbers[i], matched, i);
    }
    for (std::size_t j = 0; j < drawnRedNumbers.size(); ++j) {
        const bool matched = Contains(winningRedNumbers, drawnRedNumbers[j]);
        if (matched) ++redMatchCount;
        mark(j < yourRedNumbers.size() ? yourRedNumbers[j] : nullptr, drawnRedNumbers[j], matched,
             j + drawnBlackNumbers.size());
    }
    isCombinationMatched = blackMatchCount >= 3 || redMatchCount > 0;
}

void GameplayManager::OnRightAnswer() {
    switch (data->gameplayType) {
        case Type::Blind:
            StartTask(BlindSubmitRound(), "BlindSubmit");
            break;
        case Type::Seen:
            api::QuizDetails::postStatus.reset();
            if (isCombinationMatched) {
                SetDiceOnNumber(drawnBlackNumbers, drawnRedNumbers);
                if (setQuizPlayedToServer) setQuizPlayedToServer();
                Show(blindResultPanel, false);
            } else {
                SetTextOnNumber(drawnBlackNumbers, drawnRedNumbers, true);
                if (setQuizPlayedToServer) setQuizPlayedToServer();
                Show(blindResultPanel, false);
                SetText(cashbackAmountText,
                        std::to_string(CashBackAmount(Services().prefs->GetInt("GameplayAmount"), 25)));
            }
            StartTask(SettledAmountRound(isCombinationMatched), "SettledAmount");
            break;
        case Type::None:
            break;
    }
}

engine::Task GameplayManager::BlindSubmitRound() {
    auto busy = core::LoadingOverlay::Hold();
    for (engine::GameObject* part :
         {lostResultPanel, winResultPanel, blindWrongAnswerPanel, aasPaasOverPanel, aasPaasWinPanel}) {
        Show(part, false);
    }
    Show(blindResultPanel, true);
    Show(blindRightAnswerPanel, true);
    if (drawnBlackNumbers.size() < 5 || drawnRedNumbers.empty()) co_return;
    auto& prefs = *Services().prefs;
    const auto& b = drawnBlackNumbers;
    auto saved = co_await api::call::SetBlindDrawNumber(
        prefs.GetInt("GameplayAmount"), prefs.GetInt("GameType"), prefs.GetInt("GameCategory"),
        ParseInt(prefs.GetString("userId")).value_or(0), b[0], b[1], b[2], b[3], b[4], drawnRedNumbers[0]);
    busy.Release();
    if (!saved) {
        // The picked numbers stay; the player may send them again.
        core::ErrorPopup::Show(api::MessageFor(saved));
        OfferRetry([this] { OnRightAnswer(); });
        co_return;
    }
    AfterSubmitUserNumberOnBlind();
    if (setQuizPlayedToServer) setQuizPlayedToServer();
}

engine::Task GameplayManager::SettledAmountRound(bool shownAsWon) {
    // The server settles the entry when it takes the quiz report; its ledger row is what was paid.
    auto reported = [] { return api::QuizDetails::postStatus.has_value(); };
    for (double waited = 0; !reported() && waited < kReportWaitSeconds; waited += 0.1) {
        co_await engine::Wait(0.1);
    }
    if (api::QuizDetails::postStatus != std::optional<std::string>("OK")) co_return;
    const Text entry = core::UserDetails::userNumberId;
    auto& prefs = *Services().prefs;
    auto ledger = co_await api::call::GetMyTransactions(prefs.GetString("userId"), prefs.GetInt("GameType"));
    if (!ledger) co_return;
    SetText(coinsAmountText, core::Grouped(ledger->totalCoin.value_or(std::string{})));
    std::optional<int> credited;
    bool won = false;
    for (const auto& entryRow : api::TransactionRows::transactionsDict) {
        const auto& row = entryRow.second;
        const auto field = [&row](const char* key) {
            auto it = row.find(key);
            return it == row.end() ? Text{} : it->second;
        };
        if (field("UserNumberId") != entry) continue;
        const Text description = field("Description");
        if (description == std::optional<std::string>("Seen Game Won") ||
            description == std::optional<std::string>("Cashback")) {
            credited = ParseInt(field("Amount"));
            won = description == std::optional<std::string>("Seen Game Won");
            break;
        }
    }
    if (!credited) co_return;
    const int shown =
        shownAsWon ? RewardAmount(blackMatchCount, redMatchCount) : CashBackAmount(prefs.GetInt("GameplayAmount"), 25);
    if (won == shownAsWon && *credited == shown) co_return;
    Services().log->Warning("Server credited " + std::to_string(*credited) + (won ? " (won)" : " (cashback)") +
                            " for entry " + entry.value_or("") + "; the client computed " + std::to_string(shown) +
                            (shownAsWon ? " (won)" : " (cashback)"));
    settledAmount = *credited;
    if (won) {
        wonAmount = *credited;
        SetText(wonCoinsAmount, core::Grouped(std::to_string(*credited)));
        if (!shownAsWon) {
            Show(lostResultPanel, false);
            Show(winResultPanel, true);
        }
    } else {
        SetText(cashbackAmountText, core::Grouped(std::to_string(*credited)));
        if (shownAsWon) {
            ShowLost(true);
            settledAsLoss = true;
        }
    }
}

void GameplayManager::OfferRetry(std::function<void()> retry) {
    retryAction = std::move(retry);
    if (retryPanel != nullptr) {
        retryPanel->SetAsLastSibling();
        Show(retryPanel, true);
    }
}

void GameplayManager::OnWrongAnswer() {
    ActivePanel(quizGameplayPanel, false);
    SetCoinToServer();
    ShowLost(false);
    Show(blindResultPanel, false);
    ActivePanelAfterWait(endGamePanel, true, data->lostShowTime);
}

void GameplayManager::SetCoinToServer() { StartTask(DebitRound(), "SetCoinToServer"); }

engine::Task GameplayManager::DebitRound() {
    auto busy = core::LoadingOverlay::Hold();
    auto& prefs = *Services().prefs;
    auto paid = co_await api::call::SetCoins(
        ParseInt(prefs.GetString("userId")).value_or(0), prefs.GetInt("GameType"), prefs.GetInt("GameplayAmount"), 0,
        std::string(TypeName(data->gameplayType)) + " Game Played", core::UserDetails::userNumberId, 0, false);
    busy.Release();
    const bool quizPassed = isQuizSuccess && isQuizSuccess();
    if (!quizPassed) {
        api::QuizDetails::postStatus.reset();
        if (setQuizPlayedToServer) setQuizPlayedToServer();
    }
    // The balance of the server's last successful coin answer.
    if (api::SetCoinsTransaction::totalAmount)
        SetText(coinsAmountText, core::Grouped(*api::SetCoinsTransaction::totalAmount));
    if (!paid) {
        core::ErrorPopup::Show(paid.status == std::optional<std::string>("InsufficientBalance")
                                   ? core::ErrorMessage::NotEnoughCoins
                                   : api::MessageFor(paid));
        if (quizPassed) OfferRetry([this] { SetCoinToServer(); });
        co_return;
    }
    if (quizPassed && drawnBlackNumbers.empty() && data->gameplayType == Type::Seen) {
        co_await PaidNumbersRound();
        co_return;
    }
    if (quizPassed) Show(blocker, false);
}

engine::Task GameplayManager::PaidNumbersRound() {
    // The payment drew this entry's numbers; they are read back once it is done.
    auto busy = core::LoadingOverlay::Hold();
    const Text entry = core::UserDetails::userNumberId;
    auto detail = co_await api::call::GetTransactionDetail(entry);
    busy.Release();
    std::vector<std::int32_t> black, red;
    if (detail && detail->UserNo.size() == 6) {
        for (std::size_t i = 0; i < 5; ++i)
            if (auto n = ParseInt(detail->UserNo[i])) black.push_back(*n);
        if (auto n = ParseInt(detail->UserNo[5])) red.push_back(*n);
    }
    if (!IsPlayableDraw(black, red)) {
        core::ErrorPopup::Show(detail ? core::ErrorMessage::Refused : api::MessageFor(detail));
        OfferRetry([this] { StartTask(PaidNumbersRound(), "PaidNumbers"); });
        co_return;
    }
    gameplayDataManager->drawBlackNumbers = black;
    gameplayDataManager->drawRedNumbers = red;
    GetDrawnNumbers();
    Show(blocker, false);
}

int GameplayManager::RewardCalculation(int correctBlackNo, int correctRedNo, bool isHundrade) {
    return core::rewards::Base(correctBlackNo, correctRedNo, isHundrade ? 100 : 500);
}

int GameplayManager::RewardAmount(int correctBlackNo, int correctRedNo) const {
    return core::rewards::Reward(correctBlackNo, correctRedNo, GameplaySetingManager::StakeOf(data->gameplayPrice));
}

int GameplayManager::CashBackAmount(int gamePrice, int percentValue) { return gamePrice * percentValue / 100; }

void GameplayManager::ShowWin() {
    if (settledAsLoss) return;
    Show(winResultPanel, true);
    for (engine::GameObject* part : {lostResultPanel, aasPaasOverPanel, aasPaasWinPanel}) Show(part, false);
    wonAmount = settledAmount.value_or(RewardAmount(blackMatchCount, redMatchCount));
    SetText(wonCoinsAmount, core::Grouped(std::to_string(wonAmount)));
    const float w = data->winShowTime;
    const float d = data->duration;
    PlaySoundAfterWait(soundManager ? soundManager->zoopSound : nullptr, w + d);
    StartTask(
        [](GameplayManager* self, float wait) -> engine::Task {
            co_await engine::Wait(wait);
            self->PlayWonCoinTextAnim();
        }(this, w + d),
        "PlayWonCoinTextAnim");
    PlaySoundAfterWait(soundManager ? soundManager->winSound : nullptr, w + 3 * d);
    PlaySoundAfterWait(soundManager ? soundManager->crackersSound : nullptr, w + 6 * d);
}

void GameplayManager::ShowLost(bool isRightOption) {
    if (lostPopupImage != nullptr) {
        lostPopupImage->sprite = isRightOption ? lostPopupSpriteRed : lostPopupSpritePurple;
        // The failed quiz's banner is a shape tinted here: the raised purple under white text.
        lostPopupImage->color =
            isRightOption ? engine::Color{1, 1, 1, 1} : core::ToColor(core::kTheme.color.surfaceRaised);
    }
    // A failed quiz pays no cashback: the line is not shown at all rather than shown empty.
    if (cashbackAmountText != nullptr && cashbackAmountText->gameObject->Parent() != nullptr)
        Show(cashbackAmountText->gameObject->Parent(), isRightOption);
    if (lostMessages.size() > 0) {
        Show(lostMessages[0], isRightOption);
        // A loss says how many matched and what that pays; a count that would have won (the
        // server settled otherwise) keeps the plain message.
        auto* message = lostMessages[0] != nullptr ? lostMessages[0]->GetComponent<i18n::I18NRichText>() : nullptr;
        if (message != nullptr && isRightOption) {
            const bool counted = blackMatchCount < 3 && redMatchCount == 0;
            message->_params = {std::to_string(blackMatchCount)};
            if (auto* label = lostMessages[0]->GetComponent<engine::Label>())
                label->text = counted ? "^lost_numbers_matched" : "^lost_numbers";
            message->updateTranslation(true);
        }
    }
    if (lostMessages.size() > 1) Show(lostMessages[1], !isRightOption);
    Show(winResultPanel, false);
    Show(lostResultPanel, true);
    Show(aasPaasOverPanel, false);
    Show(aasPaasWinPanel, false);
    const float wait = data->lostShowTime;
    PlaySoundAfterWait(soundManager ? (isRightOption ? soundManager->lose2Sound : soundManager->loseSound) : nullptr,
                       wait);
    if (isRightOption) {
        StartTask(
            [](GameplayManager* self, float seconds) -> engine::Task {
                co_await engine::Wait(seconds);
                self->ShowTikOnLost();
            }(this, wait),
            "ShowTikOnLost");
    }
}

void GameplayManager::ShowTikOnLost() {
    if (tikObject == nullptr) return;
    for (std::size_t i = 0; i < tikObject->ChildCount(); ++i) {
        engine::GameObject* mark = tikObject->GetChild(i)->GetChild(0);
        if (auto* anim = mark ? mark->GetComponent<engine::Animator>() : nullptr) anim->SetTrigger("Tik");
    }
}

void GameplayManager::PlayWonCoinTextAnim() {
    if (wonCoinsAnim != nullptr) wonCoinsAnim->SetTrigger("CoinHit");
}

void GameplayManager::SetTextOnNumber(const std::vector<std::int32_t>& blackNumberList,
                                      const std::vector<std::int32_t>& redNumberList, bool isRightAnswer) {
    const auto label = [this](std::size_t slot) -> engine::Label* {
        engine::GameObject* target = targetNos ? targetNos->GetChild(slot) : nullptr;
        engine::GameObject* child = target ? target->GetChild(0) : nullptr;
        return child ? child->GetComponent<engine::Label>() : nullptr;
    };
    for (std::size_t i = 0; i < blackNumberList.size(); ++i) SetText(label(i), std::to_string(blackNumberList[i]));
    for (std::size_t i = 0; i < redNumberList.size(); ++i) {
        SetText(label(i + blackNumberList.size()), std::to_string(redNumberList[i]));
    }
    const bool pending = pendingResultPanel != nullptr && pendingResultPanel->ActiveSelf();
    if (data->gameplayType == Type::Seen && !pending) ShowLost(isRightAnswer);
    ActivePanelAfterWait(endGamePanel, true, data->lostShowTime);
}

void GameplayManager::AfterSubmitUserNumberOnBlind() {
    // The end panel names the numbers that wait for the draw, and when it is.
    const auto show = [](const std::vector<engine::GameObject*>& entries, const std::vector<std::int32_t>& numbers) {
        for (std::size_t i = 0; i < entries.size() && i < numbers.size(); ++i) {
            engine::GameObject* label = entries[i]->GetChild(0);
            SetText(label ? label->GetComponent<engine::Label>() : nullptr, std::to_string(numbers[i]));
        }
    };
    show(yourBlackNumbers, drawnBlackNumbers);
    show(yourRedNumbers, drawnRedNumbers);
    SetDiceOnNumber(drawnBlackNumbers, drawnRedNumbers);
}

void GameplayManager::ShowEndGamePanel(float waitTime) { ActivePanelAfterWait(endGamePanel, true, waitTime); }

void GameplayManager::OnReplay() {
    auto& prefs = *Services().prefs;
    prefs.SetInt("IsReplay", 1);
    // Replay goes back into the game even after an earlier Home in this run.
    prefs.SetInt("IsFromHome", 0);
    GetScreen()->RequestReload();
}

void GameplayManager::OnHomeClick() {
    Services().prefs->SetInt("IsFromHome", 1);
    GetScreen()->RequestReload();
}

void GameplayManager::OnPrizeButton() {
    StartTask(
        [](GameplayManager* self) -> engine::Task {
            auto busy = core::LoadingOverlay::Hold();
            auto& prefs = *self->Services().prefs;
            // Whatever the answer, the panel opens with what the wallet record holds.
            co_await api::call::GetMyTransactions(prefs.GetString("userId"), prefs.GetInt("GameType"));
            if (PrizeManager* prize = self->prizeManager) {
                SetText(prize->myWinningsText, api::GetMyTransactions::winning.value_or(std::string{}));
                SetText(prize->myLastMonthWinningsText,
                        api::GetMyTransactions::lastMonthWinning.value_or(std::string{}));
            }
            self->ActivePanel(self->prizePanel, true);
        }(this),
        "OnPrizeButton");
}

// ---------------------------------------------------------------------------------------------
// Dice

void GameplayManager::SetDiceOnNumber(const std::vector<std::int32_t>& blackNumberList,
                                      const std::vector<std::int32_t>& redNumberList) {
    engine::Screen* screen = GetScreen();
    if (screen == nullptr || numberTemplate == nullptr || targetNos == nullptr) return;
    const auto place = [&](std::int32_t n, engine::GameObject* grid, std::vector<engine::Button*>& buttons,
                           std::size_t slot, engine::Color color, const std::string& freeSprite) -> DiceShowEffect* {
        const std::size_t index = static_cast<std::size_t>(n - 1);
        if (n < 1 || grid == nullptr || index >= grid->ChildCount() || index >= buttons.size()) return nullptr;
        engine::GameObject* die = screen->Instantiate(*numberTemplate, grid);
        if (die == nullptr) return nullptr;
        die->SetActive(true);
        die->localPosition += grid->GetChild(index)->PositionInParent() - die->PositionInParent();
        auto* effect = die->GetComponent<DiceShowEffect>();
        die->SetParent(targetNos, true);
        effect->target = targetNos->GetChild(slot);
        if (effect->numberText != nullptr) {
            effect->numberText->color = color;
            effect->numberText->text = std::to_string(n);
        }
        if (auto* image = buttons[index]->gameObject->GetComponent<engine::Image>()) image->sprite = freeSprite;
        SetText(CaptionOf(buttons[index]->gameObject), "");
        return effect;
    };
    for (std::size_t i = 0; i < blackNumberList.size(); ++i) {
        if (auto* die = place(blackNumberList[i], blackNos, balckDiceButtonsList, i, kBlack, unselectedBlackSprite)) {
            blackEffectDices.push_back(die);
        }
    }
    for (std::size_t i = 0; i < redNumberList.size(); ++i) {
        if (auto* die = place(redNumberList[i], redNos, redDiceButtonsList, i + blackNumberList.size(),
                              data->checkColor, unselectedRedSprite)) {
            redEffectDices.push_back(die);
        }
    }
    StartTask(ShowDiceEffect(blackEffectDices, redEffectDices, data->duration), "ShowDiceEffect");
}

engine::Task GameplayManager::ShowDiceEffect(std::vector<DiceShowEffect*> blackDiceList,
                                             std::vector<DiceShowEffect*> redDiceList, float waitTime) {
    for (auto* list : {&blackDiceList, &redDiceList}) {
        for (DiceShowEffect* die : *list) {
            co_await engine::Wait(waitTime);
            die->effectState = DiceShowEffect::EffectState::Start;
        }
    }
    ShowEndGamePanel(data->winShowTime);
    if (data->gameplayType == Type::Seen) ShowWin();
    co_await engine::NextFrame();
}

// ---------------------------------------------------------------------------------------------
// Screen controls

void GameplayManager::OnAccount() { ActivePanel(accountPanel, true); }
void GameplayManager::OnWinners() { ActivePanel(winnersListPanel, true); }
void GameplayManager::OnAddCoins() { core::ErrorPopup::Show(core::ErrorMessage::BuyCoinsComing); }
void GameplayManager::OnTryRealGame() { OpenLink(core::Constraints::pemmoMainURL); }
void GameplayManager::OnContest() { core::ErrorPopup::Show(core::ErrorMessage::ContestsComing); }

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

void GameplayManager::OnSound(bool isOn) {
    Services().prefs->SetString("SoundState", isOn ? "True" : "False");
    PlayMusic(isOn);
    for (engine::Toggle* toggle : {soundToggle, menuPanelSoundToggle}) {
        if (toggle != nullptr) toggle->SetIsOn(isOn);
    }
    Services().log->Info(std::string("isOn= ") + (isOn ? "True" : "False"));
}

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

void GameplayManager::ActivePanel(engine::GameObject* panel, bool status) {
    if (panel == nullptr) return;
    engine::ActivePanel(*panel, status, core::QuickUtil::Positions(*data));
}

void GameplayManager::ActivePanelAfterWait(engine::GameObject* panel, bool status, float waitTime) {
    if (panel == nullptr) return;
    StartTask(engine::ActivePanelAfterWait(*panel, status, waitTime, core::QuickUtil::Positions(*data)),
              "ActivePanelAfterWait");
}

void GameplayManager::PlaySoundImmediately(const engine::GameObject* soundObject) {
    if (engine::Screen* screen = GetScreen()) engine::PlaySoundImmediately(*screen, soundObject, Services().sound);
}

void GameplayManager::PlaySoundAfterWait(const engine::GameObject* soundObject, float waitTime) {
    if (engine::Screen* screen = GetScreen()) {
        StartTask(engine::PlaySoundAfterWait(*screen, soundObject, waitTime, Services().sound), "PlaySoundAfterWait");
    }
}

void GameplayManager::OpenLink(const std::string& link) { Services().device->OpenURL(link); }
