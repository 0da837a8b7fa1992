#include "numberdraw/GameplayManager.h"

#include <string>

#include "api/Calls.h"
#include "core/LoadingOverlay.h"
#include "api/GetTodayJackpot.h"
#include "core/PrefKeys.h"
#include "core/QuickData.h"
#include "core/QuickUtil.h"
#include "engine/Services.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/PanelSlide.h"
#include "numberdraw/GameplayDataManager.h"

const engine::FieldTable<GameplayManager>& GameplayManager::Fields() {
  static const engine::FieldTable<GameplayManager> table =
      engine::FieldTable<GameplayManager>()
          .Field("gameplayPanel", &GameplayManager::gameplayPanel)
          .Field("gameplaySettingPanel", &GameplayManager::gameplaySettingPanel)
          .Field("quizGameplayPanel", &GameplayManager::quizGameplayPanel)
          .Field("endGamePanel", &GameplayManager::endGamePanel)
          .Field("howToPlayPanel", &GameplayManager::howToPlayPanel)
          .Field("forceUpdaterPanel", &GameplayManager::forceUpdaterPanel)
          .Field("mainPlayButton", &GameplayManager::mainPlayButton)
          .Field("userAccountButton", &GameplayManager::userAccountButton)
          .Field("prizeButton", &GameplayManager::prizeButton)
          .Field("winnersButton", &GameplayManager::winnersButton)
          .Field("playerNameText", &GameplayManager::playerNameText)
          .Field("coinsAmountText", &GameplayManager::coinsAmountText)
          .Field("prizeAmountText", &GameplayManager::prizeAmountText)
          .Field("winnerNameText", &GameplayManager::winnerNameText)
          .Field("winnerAmountText", &GameplayManager::winnerAmountText)
          .Field("resultTimeEnText", &GameplayManager::resultTimeEnText)
          .Field("resultTimeHiText", &GameplayManager::resultTimeHiText)
          .Field("rupeePrice", &GameplayManager::rupeePrice)
          .Field("coinPrice", &GameplayManager::coinPrice)
          .Field("rupeeJackpot", &GameplayManager::rupeeJackpot)
          .Field("coinJackpot", &GameplayManager::coinJackpot)
          .Field("rupeeTextObj", &GameplayManager::rupeeTextObj)
          .Field("coinTextObj", &GameplayManager::coinTextObj)
          .Field("jackpot20AmountText", &GameplayManager::jackpot20AmountText)
          .Field("jackpot100AmountText", &GameplayManager::jackpot100AmountText)
          .List("blackWinningComb", &GameplayManager::blackWinningComb, "blackWinningComb")
          .List("redWinningComb", &GameplayManager::redWinningComb, "redWinningComb")
          .List("winBlackNumbers", &GameplayManager::winBlackNumbers, "winBlackNumbers")
          .List("winRedNumbers", &GameplayManager::winRedNumbers, "winRedNumbers")
          .Ref("gameLoadPanel", &GameplayManager::gameLoadPanel)
          .Ref("accountPanel", &GameplayManager::accountPanel)
          .Ref("prizePanel", &GameplayManager::prizePanel)
          .Ref("winnersListPanel", &GameplayManager::winnersListPanel)
          .Ref("winnersListBackButton", &GameplayManager::winnersListBackButton)
          .Ref("prizeBackButton", &GameplayManager::prizeBackButton);
  return table;
}

void GameplayManager::Start() {
  // Fields are wired once every object exists, so the creation steps run here.
  GetJackpotAmount();
  userAccountButton->onClick += [this] { OnAccount(); };
  winnersButton->onClick += [this] { OnWinners(); };
  winnersListBackButton->onClick += [this] { ActivePanel(winnersListPanel, false); };
  prizeBackButton->onClick += [this] { ActivePanel(prizePanel, false); };
  playerNameText->text = Services().prefs->GetString(core::PrefKeys::userName);
}

void GameplayManager::ActivePanel(engine::GameObject* panel, bool status) {
  engine::ActivePanel(*panel, status, core::QuickUtil::Positions(*data));
}

void GameplayManager::OnAccount() {
  ActivePanel(accountPanel, true);
}

void GameplayManager::OnWinners() {
  ActivePanel(winnersListPanel, true);
}

void GameplayManager::GetJackpotAmount() {
  StartTask(FetchJackpots());
}

engine::Task GameplayManager::FetchJackpots() {
  auto busy = core::LoadingOverlay::Hold();
  auto jackpots = co_await api::call::GetJackpot();
  // The game set-up shows them again; until then the day's jackpots are on show from arrival.
  if (jackpots) {
    SetJackpotTexts();
  }
  Services().log->Info("GOT JACKPOT");
}

void GameplayManager::SetJackpotTexts() {
  if (jackpot20AmountText == nullptr || jackpot100AmountText == nullptr) {
    return;
  }
  jackpot20AmountText->text = api::GetTodayJackpot::jackpot100Amount.value_or(std::string{});
  jackpot100AmountText->text = api::GetTodayJackpot::jackpot500Amount.value_or(std::string{});
}

void GameplayManager::GetSeenWinningNumbers() {
  winningBlackNumbers.clear();
  winningRedNumbers.clear();
  winningBlackNumbers = gameplayDataManager->seenWinningBlackNumbers;
  winningRedNumbers = gameplayDataManager->seenWinningRedNumbers;
}

void GameplayManager::SetTodaysWinningText() {
  // Label lists longer than the combination keep their authored text past its end.
  for (std::size_t i = 0; i < blackWinningComb.size() && i < winningBlackNumbers.size(); ++i) {
    const std::string text = std::to_string(winningBlackNumbers[i]);
    blackWinningComb[i]->text = text;
    if (i < winBlackNumbers.size()) {
      winBlackNumbers[i]->text = text;
    }
  }
  for (std::size_t i = 0; i < redWinningComb.size() && i < winningRedNumbers.size(); ++i) {
    const std::string text = std::to_string(winningRedNumbers[i]);
    redWinningComb[i]->text = text;
    if (i < winRedNumbers.size()) {
      winRedNumbers[i]->text = text;
    }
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
  winningRedNumbers.insert(winningRedNumbers.end(),
                           gameplayDataManager->generatedTodaysWinningRedNumbers.begin(),
                           gameplayDataManager->generatedTodaysWinningRedNumbers.end());
}
