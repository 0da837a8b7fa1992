#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/QuickData.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelSlide.h"

namespace core {
class SoundManager;
}  // namespace core
class AasPaasGameplayManager;

// The duel's stake panel: the Play gates, the three stakes, and Continue, which creates the
// contest on the server, pays its stake and starts the duel.
class AasPaasGameplaySettingsManager : public engine::Behaviour {
public:
    static constexpr int kLowestBalance = 100;

    core::QuickData* data = nullptr;
    AasPaasGameplayManager* aasPaasGameplayManager = nullptr;
    core::SoundManager* soundManager = nullptr;

    engine::GameObject* gameSettingsPanel = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Button* backButton = nullptr;
    std::vector<engine::Button*> priceButtons;
    std::string checkPriceSprite = "chip_selected";
    std::string uncheckPriceSprite = "chip";
    engine::Label* coinsAmountText = nullptr;
    // What the chosen stake wins.
    engine::Label* prizeText = nullptr;
    std::vector<engine::GameObject*> coinObjects;
    std::vector<engine::GameObject*> rupeeObjects;
    std::int32_t panelState = 0;

    static const engine::FieldTable<AasPaasGameplaySettingsManager>& Fields();

    void Start() override;

    // The duel screen's Play button: the version, coin and guest gates, then the panel.
    void OnPlay();
    void SetRupeeOrCoinObjects(int gameType);
    void OnGamePrice(core::QuickData::ContestPrice contestPrice, int buttonIndex);
    int GetGamePlayAmount() const;
    void OnContinue();
    void SetCoinToServer();
    void OnBack();
    void ResetGamePriceSetting();

    // True while the contest is being created and paid (Continue does nothing then).
    bool Entering() const { return entryRound.Running(); }

private:
    engine::Task CreateAndPay();
    void HighlightAddCoins();
    static int Balance();
    engine::PanelPositions Positions() const;

    engine::TaskHandle entryRound;
    // A duel takes one stake: the screen reloads before the next one.
    bool stakePaid = false;
};
