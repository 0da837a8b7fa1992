#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/QuickData.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace core {
class SoundManager;
}  // namespace core
class GameplayManager;

// The number-draw settings panel: price, then Seen or Blind, then the way of picking, each on a
// sub-panel that slides over the previous one; Back walks the same way home.
class GameplaySetingManager : public engine::Behaviour {
public:
    enum class PanelState { None = 0, TypePanel = 1, PricePanel = 2, TurnPanel = 3 };

    core::QuickData* data = nullptr;
    GameplayManager* gameplayManager = nullptr;
    core::SoundManager* soundManager = nullptr;
    // The quiz sits below this room's caller; the screen builder connects its start.
    std::function<void(int quizIndex, float startDelay)> startQuiz;

    engine::GameObject* settingPanel = nullptr;
    engine::GameObject* quizPanel = nullptr;
    std::vector<engine::GameObject*> settingSubPanels;  // [0] price, [1] type, [2] turn
    PanelState panelState = PanelState::None;
    engine::Button* backButton = nullptr;
    std::vector<engine::Button*> typeButtons;  // [0] Seen, [1] Blind
    // Time left to the next result, written by the shell at start.
    engine::Label* remainingTimeText = nullptr;
    // What each count of matches pays at the chosen stake (type sub-panel), and the chosen game in
    // one line (turn sub-panel): shown before the stake is taken.
    engine::Label* prizeTableText = nullptr;
    engine::Label* prizeSummaryText = nullptr;
    std::string checkTypeSprite = "chip_selected";
    std::string uncheckTypeSprite = "chip";
    engine::Button* enterQuizButton = nullptr;
    std::vector<engine::Button*> priceButtons;  // Rs100, Rs100x2, Rs500, Rs500x2
    std::string checkPriceSprite = "chip_selected";
    std::string uncheckPriceSprite = "chip";
    std::vector<engine::GameObject*> coinObjects;
    std::vector<engine::GameObject*> rupeeObjects;
    std::vector<engine::Button*> turnButtons;  // MultiClick, SingleClick, TouchPad
    std::string checkTurnSprite = "chip_selected";
    std::string uncheckTurnSprite = "chip";
    std::string checkBoardTurnSprite = "chip_selected";
    std::string uncheckBoardTurnSprite = "chip";

    static const engine::FieldTable<GameplaySetingManager>& Fields();

    void Start() override;

    void OnGamePrice(core::QuickData::GameplayPrice gamePrice, int buttonIndex);
    void OnGamePlayType(core::QuickData::GameplayType gameType, int buttonIndex);
    void OnGameTurn(core::QuickData::GameplayTurn gameTurn, int buttonIndex);
    void OnBack();
    void EnterQuiz();
    void ResetAll();
    void ResetGamePriceSetting();
    void ResetGameTypeSetting();
    void ResetGameTurnSetting();
    int GetGamePlayAmount() const;
    // 0 shows the coin signs, 1 the rupee signs; any other value changes nothing.
    void SetRupeeOrCoinObjects(int gameType);
    void ActivePanel(engine::GameObject* panel, bool status);
    void PlaySoundImmediately(const engine::GameObject* soundObject);

    // The stake of a price, 0 outside the table; the stored "GamePrice" is its table's 100 or 500.
    static int StakeOf(core::QuickData::GameplayPrice price);
    static int TableOf(core::QuickData::GameplayPrice price);
    // The prize table of a stake on the wallet of `gameType` (0 coins, 1 rupees), one line a row.
    static std::string PrizeTable(int stake, int gameType);
    static std::string PrizeSummary(int stake, int gameType, core::QuickData::GameplayType type);
    // An amount with its wallet's mark.
    static std::string Money(int amount, int gameType);
    // Whether a game is fully chosen: the enter-quiz button refuses anything less.
    bool IsChosen() const;

private:
    // A choice made while a Back's delayed reset waits cancels it: the new choice stands.
    void CancelPendingReset();
    void ShowPrizes();
    void Restyle(engine::Button* button, bool checked, const std::string& checkSprite,
                 const std::string& uncheckSprite);
    engine::TaskHandle pendingReset;
};
