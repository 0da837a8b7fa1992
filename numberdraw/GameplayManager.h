#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api/API.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace core {
struct QuickData;
}  // namespace core
class GameplayDataManager;

// The number-draw game screen. This first cut carries what the shell and the profile write
// into (labels, money signs, panels) and the day's combination and jackpot; the game issues
// add the play, picking and result paths to this same class.
class GameplayManager : public engine::Behaviour {
 public:
  core::QuickData* data = nullptr;
  GameplayDataManager* gameplayDataManager = nullptr;

  // Panels of the game area.
  engine::GameObject* gameLoadPanel = nullptr;
  engine::GameObject* gameplayPanel = nullptr;
  engine::GameObject* gameplaySettingPanel = nullptr;
  engine::GameObject* quizGameplayPanel = nullptr;
  engine::GameObject* endGamePanel = nullptr;
  engine::GameObject* accountPanel = nullptr;
  engine::GameObject* prizePanel = nullptr;
  engine::GameObject* howToPlayPanel = nullptr;
  engine::GameObject* winnersListPanel = nullptr;
  engine::GameObject* forceUpdaterPanel = nullptr;

  engine::Button* mainPlayButton = nullptr;
  engine::Button* userAccountButton = nullptr;
  engine::Button* prizeButton = nullptr;
  engine::Button* prizeBackButton = nullptr;
  engine::Button* winnersButton = nullptr;
  engine::Button* winnersListBackButton = nullptr;

  // Written by the shell and the profile.
  engine::Label* playerNameText = nullptr;
  engine::Label* coinsAmountText = nullptr;
  engine::Label* prizeAmountText = nullptr;
  engine::Label* winnerNameText = nullptr;
  engine::Label* winnerAmountText = nullptr;
  engine::Label* resultTimeEnText = nullptr;
  engine::Label* resultTimeHiText = nullptr;
  engine::GameObject* rupeePrice = nullptr;
  engine::GameObject* coinPrice = nullptr;
  engine::GameObject* rupeeJackpot = nullptr;
  engine::GameObject* coinJackpot = nullptr;
  engine::GameObject* rupeeTextObj = nullptr;
  engine::GameObject* coinTextObj = nullptr;

  // The day's combination and the jackpots.
  std::vector<std::int32_t> winningBlackNumbers;
  std::vector<std::int32_t> winningRedNumbers;
  std::vector<std::int32_t> drawnBlackNumbers;
  std::vector<std::int32_t> drawnRedNumbers;
  std::vector<engine::Label*> blackWinningComb;
  std::vector<engine::Label*> redWinningComb;
  std::vector<engine::Label*> winBlackNumbers;
  std::vector<engine::Label*> winRedNumbers;
  engine::Label* jackpot20AmountText = nullptr;
  engine::Label* jackpot100AmountText = nullptr;
  api::DrawNumberDelegate drawNumberDelegate;

  // The fields the screen builder binds by name; also the driver's targets.
  static const engine::FieldTable<GameplayManager>& Fields();

  void Start() override;

  void GetJackpotAmount();
  void GetSeenWinningNumbers();
  void SetTodaysWinningText();
  void GetDrawnNumbers();
  void GetBlindWinningNumbers();
  void GetWinningNumbers();
  void SetJackpotTexts();
  void OnAccount();
  void OnWinners();

 private:
  void ActivePanel(engine::GameObject* panel, bool status);
  engine::Task FetchJackpots();
};
