/*
 * Walks the player through price, type and turn: a tap writes the shared QuickData, restyles its
 * row of buttons and, for the first two steps, slides in the next sub-panel. panelState records
 * how deep the player is, and OnBack undoes one step from it. Leaving the type step clears the
 * stored choices only after a delay, so a tap in that gap must cancel the waiting task first. The
 * prize texts are built from the stored choices, so they are refreshed after the data changes.
 * data must be set before Start, which ends by clearing it.
 */
#include "numberdraw/GameplaySetingManager.h"

#include "core/QuickUtil.h"
#include "core/RewardTable.h"
#include "core/SoundManager.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/SoundPlayer.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelSlide.h"
#include "i18n/I18N.h"
#include "i18n/MoneyText.h"
#include "numberdraw/GameplayManager.h"

using Price = core::QuickData::GameplayPrice;
using Type = core::QuickData::GameplayType;
using Turn = core::QuickData::GameplayTurn;

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};

// Without an I18N instance the key itself is returned, so a label would show text such as
// ^prize_row rather than nothing.
std::string Localised(const std::string& key, const std::vector<std::string>& parameters = {}) {
    const i18n::I18N* language = i18n::I18N::instance();
    if (language == nullptr) return key;
    return parameters.empty() ? language->getValue(key) : language->getValue(key, &parameters);
}

engine::Label* CaptionOf(engine::Button* button) { return button->gameObject->GetComponentInChildren<engine::Label>(); }

// Lists the builder binds: a parent object and its children in order.
template <class T>
T* At(const std::vector<T*>& list, std::size_t i) {
    return i < list.size() ? list[i] : nullptr;
}

}  // namespace

const engine::FieldTable<GameplaySetingManager>& GameplaySetingManager::Fields() {
    static const engine::FieldTable<GameplaySetingManager> table =
        engine::FieldTable<GameplaySetingManager>()
            .Field("remainingTimeText", &GameplaySetingManager::remainingTimeText)
            .Field("prizeTableText", &GameplaySetingManager::prizeTableText)
            .Field("prizeSummaryText", &GameplaySetingManager::prizeSummaryText)
            .Field("backButton", &GameplaySetingManager::backButton, "settingBackButton")
            .Field("enterQuizButton", &GameplaySetingManager::enterQuizButton)
            .List("settingSubPanels", &GameplaySetingManager::settingSubPanels, "settingSubPanels")
            .List("typeButtons", &GameplaySetingManager::typeButtons, "settingSubPanels/typeSubPanel/typeButtons")
            .List("priceButtons", &GameplaySetingManager::priceButtons, "settingSubPanels/priceSubPanel/priceButtons")
            .List("turnButtons", &GameplaySetingManager::turnButtons, "settingSubPanels/turnSubPanel/turnButtons")
            .List("coinObjects", &GameplaySetingManager::coinObjects, "settingCoinObjects")
            .List("rupeeObjects", &GameplaySetingManager::rupeeObjects, "settingRupeeObjects")
            .Ref("quizPanel", &GameplaySetingManager::quizPanel)
            .Ref("settingPanel", &GameplaySetingManager::settingPanel);
    return table;
}

void GameplaySetingManager::Start() {
    // Position ties a button to its meaning, so this order has to match the order in which the
    // list is bound; OnGamePlayType highlights by the same index.
    const Type types[] = {Type::Seen, Type::Blind};
    for (int i = 0; i < 2; ++i) {
        if (auto* button = At(typeButtons, static_cast<std::size_t>(i))) {
            // type and i are copied into the handler, because the loop variable is gone by the
            // time the button is clicked.
            button->onClick += [this, type = types[i], i] { OnGamePlayType(type, i); };
        }
    }
    const Price prices[] = {Price::Rs100, Price::Rs100x2, Price::Rs500, Price::Rs500x2};
    for (int i = 0; i < 4; ++i) {
        if (auto* button = At(priceButtons, static_cast<std::size_t>(i))) {
            button->onClick += [this, price = prices[i], i] { OnGamePrice(price, i); };
        }
    }
    const Turn turns[] = {Turn::MultiClick, Turn::SingleClick, Turn::TouchPad};
    for (int i = 0; i < 3; ++i) {
        if (auto* button = At(turnButtons, static_cast<std::size_t>(i))) {
            button->onClick += [this, turn = turns[i], i] { OnGameTurn(turn, i); };
        }
    }
    if (enterQuizButton != nullptr) {
        enterQuizButton->interactable = false;
        // The press is handed to gameplayManager, not to EnterQuiz below; with no manager set it
        // does nothing.
        enterQuizButton->onClick += [this] {
            if (gameplayManager != nullptr) gameplayManager->OnContinueForQuiz();
        };
    }
    if (backButton != nullptr) {
        backButton->onClick += [this] { OnBack(); };
    }
    ResetAll();
}

// No default case, so compilers can warn when a new price is left out. The doubled prices give
// twice their table: Rs500x2 is 1000 here while TableOf gives 500.
int GameplaySetingManager::StakeOf(Price price) {
    switch (price) {
        case Price::Rs100:
            return 100;
        case Price::Rs100x2:
            return 200;
        case Price::Rs500:
            return 500;
        case Price::Rs500x2:
            return 1000;
        case Price::None:
            return 0;
    }
    return 0;
}

// Doubled prices share the table of their single price; 0 stands for no table, and OnGamePrice
// tests for it before storing.
int GameplaySetingManager::TableOf(Price price) {
    switch (price) {
        case Price::Rs100:
        case Price::Rs100x2:
            return 100;
        case Price::Rs500:
        case Price::Rs500x2:
            return 500;
        case Price::None:
            return 0;
    }
    return 0;
}

int GameplaySetingManager::GetGamePlayAmount() const { return StakeOf(data->gameplayPrice); }

std::string GameplaySetingManager::Money(int amount, int gameType) { return i18n::MoneyText(amount, gameType); }

// Asks the reward function for the match counts (5, 1), (5, 0), (4, 1) and so on down to (0, 0),
// so the text follows what that function pays. A stake that IsStake refuses gives an empty string.
std::string GameplaySetingManager::PrizeTable(int stake, int gameType) {
    if (!core::rewards::IsStake(stake)) return {};
    std::string text = Localised("^prize_table_title", {Money(stake, gameType)});
    // Best first; rows that pay nothing are left out.
    for (int black = 5; black >= 0; --black) {
        for (int red = 1; red >= 0; --red) {
            const int won = core::rewards::Reward(black, red, stake);
            if (won == 0) continue;
            const std::string matches = Localised(red == 1 ? "^prize_row_red" : "^prize_row", {std::to_string(black)});
            text += "\n" + matches + "  " + Money(won, gameType);
        }
    }
    return text;
}

// Type::None has to be refused up front, since whatever is not Blind falls through to the Seen
// wording. Only that wording carries the cashback amount.
std::string GameplaySetingManager::PrizeSummary(int stake, int gameType, Type type) {
    if (!core::rewards::IsStake(stake) || type == Type::None) return {};
    const std::string top = Money(core::rewards::Reward(5, 1, stake), gameType);
    if (type == Type::Blind) return Localised("^prize_summary_blind", {Money(stake, gameType), top});
    return Localised("^prize_summary_seen",
                     {Money(stake, gameType), top, Money(core::rewards::Cashback(stake), gameType)});
}

bool GameplaySetingManager::IsChosen() const {
    return data->gameplayPrice != Price::None && data->gameplayType != Type::None && data->gameplayTurn != Turn::None;
}

// Clearing the handle after the stop puts it back to the state it has before any Back. With
// nothing waiting this does nothing, so OnGameTurn calls it without a test.
void GameplaySetingManager::CancelPendingReset() {
    if (!pendingReset.Running()) return;
    StopTask(pendingReset);
    pendingReset = {};
}

// Reads price and type from data, so handlers call it after storing their choice. After a first
// price pick the type is still None: the table can fill while the summary stays empty.
void GameplaySetingManager::ShowPrizes() {
    const int gameType = Services().prefs->GetInt("GameType");
    const int stake = GetGamePlayAmount();
    if (prizeTableText != nullptr) prizeTableText->text = PrizeTable(stake, gameType);
    if (prizeSummaryText != nullptr) prizeSummaryText->text = PrizeSummary(stake, gameType, data->gameplayType);
}

void GameplaySetingManager::Restyle(engine::Button* button, bool checked, const std::string& checkSprite,
                                    const std::string& uncheckSprite) {
    if (button == nullptr) return;
    if (auto* image = button->gameObject->GetComponent<engine::Image>()) {
        image->sprite = checked ? checkSprite : uncheckSprite;
    }
    if (auto* caption = CaptionOf(button)) {
        caption->color = checked ? data->checkColor : data->uncheckColor;
    }
}

void GameplaySetingManager::OnGamePrice(Price gamePrice, int buttonIndex) {
    if (pendingReset.Running()) {
        // A new price after Back starts the choice afresh: what was picked after the old one goes.
        CancelPendingReset();
        // ResetAll would have cleared these two; with its task cancelled, the type and turn of the
        // abandoned round would otherwise count as chosen.
        data->gameplayType = Type::None;
        data->gameplayTurn = Turn::None;
    }
    data->gameplayPrice = gamePrice;
    // Every button is restyled, not just the tapped one, so the earlier highlight goes and the row
    // acts as a single choice.
    for (std::size_t i = 0; i < priceButtons.size(); ++i) {
        Restyle(priceButtons[i], static_cast<int>(i) == buttonIndex, checkPriceSprite, uncheckPriceSprite);
    }
    ActivePanel(At(settingSubPanels, 1), true);
    panelState = PanelState::TypePanel;
    PlaySoundImmediately(soundManager ? soundManager->gameTypeClickSound : nullptr);
    auto& prefs = *Services().prefs;
    // Depends on gameplayPrice being set above. For Rs500x2 this stores 1000, and GamePrice then
    // gets 500.
    prefs.SetInt("GameplayAmount", GetGamePlayAmount());
    if (const int table = TableOf(gamePrice); table != 0) {
        prefs.SetInt("GamePrice", table);
    }
    ShowPrizes();
}

void GameplaySetingManager::OnGamePlayType(Type gameType, int buttonIndex) {
    if (pendingReset.Running()) {
        // Tapped while the sub-panel leaves after Back: the price it was chosen with still stands.
        CancelPendingReset();
        const Price prices[] = {Price::Rs100, Price::Rs100x2, Price::Rs500, Price::Rs500x2};
        // ResetAll has not run yet, so gameplayPrice still holds the pick, but OnBack has already
        // cleared its highlight; the loop puts that back. With Rs500 stored, index 2 is the one
        // checked. The bound of 4 keeps i inside prices if more buttons are bound.
        for (std::size_t i = 0; i < priceButtons.size() && i < 4; ++i) {
            Restyle(priceButtons[i], prices[i] == data->gameplayPrice, checkPriceSprite, uncheckPriceSprite);
        }
    }
    data->gameplayType = gameType;
    for (std::size_t i = 0; i < typeButtons.size(); ++i) {
        Restyle(typeButtons[i], static_cast<int>(i) == buttonIndex, checkTypeSprite, uncheckTypeSprite);
    }
    Services().prefs->SetInt("GameCategory", gameType == Type::Seen ? 1 : 0);
    // The touch pad can be picked only for Blind. This is settled before the turn sub-panel slides
    // in, as OnGameTurn and ResetGameTurnSetting leave a non-interactable button untouched.
    if (auto* touchpad = At(turnButtons, 2)) {
        const bool blind = gameType == Type::Blind;
        touchpad->interactable = blind;
        if (auto* caption = CaptionOf(touchpad)) caption->color = blind ? kWhite : data->disabledColor;
    }
    ActivePanel(At(settingSubPanels, 2), true);
    panelState = PanelState::TurnPanel;
    PlaySoundImmediately(soundManager ? soundManager->gameTypeClickSound : nullptr);
    ShowPrizes();
}

void GameplaySetingManager::OnGameTurn(Turn gameTurn, int buttonIndex) {
    CancelPendingReset();
    data->gameplayTurn = gameTurn;
    for (std::size_t i = 0; i < turnButtons.size(); ++i) {
        engine::Button* button = turnButtons[i];
        // Restyle would give a disabled touch pad the ordinary unchecked caption and wipe out its
        // disabledColor.
        if (button == nullptr || !button->interactable) continue;
        const bool board = i == 2;
        Restyle(button, static_cast<int>(i) == buttonIndex, board ? checkBoardTurnSprite : checkTurnSprite,
                board ? uncheckBoardTurnSprite : uncheckTurnSprite);
    }
    if (enterQuizButton != nullptr) enterQuizButton->interactable = true;
    PlaySoundImmediately(soundManager ? soundManager->gameTypeClickSound : nullptr);
}

void GameplaySetingManager::OnBack() {
    const engine::GameObject* backSound = soundManager ? soundManager->backClickSound : nullptr;
    // Each case slides out the current panel and sets panelState to the step before it, so
    // repeated presses go Turn, Type, Price, None.
    switch (panelState) {
        case PanelState::TypePanel:
            ActivePanel(At(settingSubPanels, 1), false);
            // The choices clear once the sub-panel has slid away, not under the player's eyes.
            StopTask(pendingReset);
            // The lambda captures nothing and takes its values as arguments: a coroutine keeps its
            // parameters in its own frame, while captures would die with the temporary lambda
            // before the wait ends.
            pendingReset = StartTask(
                [](GameplaySetingManager* self, float wait) -> engine::Task {
                    co_await engine::Wait(wait);
                    self->ResetAll();
                }(this, data->duration),
                "ResetAll");
            // Only highlights go at once. The stored price waits for the task, and OnGamePlayType
            // relies on that when it restores the chip.
            ResetGamePriceSetting();
            ResetGameTypeSetting();
            panelState = PanelState::PricePanel;
            break;
        case PanelState::TurnPanel:
            ActivePanel(At(settingSubPanels, 2), false);
            if (enterQuizButton != nullptr) enterQuizButton->interactable = false;
            ResetGameTypeSetting();
            ResetGameTurnSetting();
            panelState = PanelState::TypePanel;
            break;
        case PanelState::PricePanel:
            ActivePanel(settingPanel, false);
            ResetGamePriceSetting();
            panelState = PanelState::None;
            break;
        case PanelState::None:
            // Returns before the sound, so a Back with nothing open is silent.
            return;
    }
    PlaySoundImmediately(backSound);
}

void GameplaySetingManager::EnterQuiz() {
    if (backButton != nullptr) backButton->interactable = false;
    // One entry per game: a press while the panel slides away would draw a second one.
    if (enterQuizButton != nullptr) enterQuizButton->interactable = false;
    panelState = PanelState::TurnPanel;
    ActivePanel(settingPanel, false);
    ActivePanel(quizPanel, true);
    // Calling an empty std::function throws, so a missing connection is logged instead. The quiz
    // gets data->duration as its start delay, the same wait OnBack allows for a slide.
    if (startQuiz) {
        startQuiz(0, data->duration);
    } else {
        Services().log->Error("No quiz is connected to the game settings");
    }
}

// Clears the stored choices only; button highlights and saved preferences are left alone. The
// price, type and turn reset methods below do the reverse and change no stored choice.
void GameplaySetingManager::ResetAll() {
    data->gameplayType = Type::None;
    data->gameplayPrice = Price::None;
    data->gameplayTurn = Turn::None;
}

void GameplaySetingManager::ResetGamePriceSetting() {
    for (engine::Button* button : priceButtons) Restyle(button, false, checkPriceSprite, uncheckPriceSprite);
}

void GameplaySetingManager::ResetGameTypeSetting() {
    for (engine::Button* button : typeButtons) Restyle(button, false, checkTypeSprite, uncheckTypeSprite);
}

void GameplaySetingManager::ResetGameTurnSetting() {
    for (std::size_t i = 0; i < turnButtons.size(); ++i) {
        engine::Button* button = turnButtons[i];
        if (button == nullptr || !button->interactable) continue;
        const bool board = i == 2;
        Restyle(button, false, board ? checkBoardTurnSprite : checkTurnSprite,
                board ? uncheckBoardTurnSprite : uncheckTurnSprite);
    }
}

void GameplaySetingManager::SetRupeeOrCoinObjects(int gameType) {
    // Checked first because the two loops below would otherwise hide both sets for a value such as
    // 2.
    if (gameType != 0 && gameType != 1) {
        return;
    }
    for (engine::GameObject* coin : coinObjects) {
        coin->SetActive(gameType == 0);
    }
    for (engine::GameObject* rupee : rupeeObjects) {
        rupee->SetActive(gameType == 1);
    }
}

void GameplaySetingManager::ActivePanel(engine::GameObject* panel, bool status) {
    if (panel == nullptr) return;
    // The engine:: prefix matters: without it the name would find this member instead of the free
    // function.
    engine::ActivePanel(*panel, status, core::QuickUtil::Positions(*data));
}

void GameplaySetingManager::PlaySoundImmediately(const engine::GameObject* soundObject) {
    if (engine::Screen* screen = GetScreen()) {
        engine::PlaySoundImmediately(*screen, soundObject, Services().sound);
    }
}
