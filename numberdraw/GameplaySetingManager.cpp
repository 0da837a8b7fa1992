#include "numberdraw/GameplaySetingManager.h"

const engine::FieldTable<GameplaySetingManager>& GameplaySetingManager::Fields() {
  static const engine::FieldTable<GameplaySetingManager> table =
      engine::FieldTable<GameplaySetingManager>()
          .Field("remainingTimeText", &GameplaySetingManager::remainingTimeText)
          .List("coinObjects", &GameplaySetingManager::coinObjects, "settingCoinObjects")
          .List("rupeeObjects", &GameplaySetingManager::rupeeObjects, "settingRupeeObjects")
      .Ref("quizPanel", &GameplaySetingManager::quizPanel)
      .Ref("settingPanel", &GameplaySetingManager::settingPanel);
  return table;
}

void GameplaySetingManager::SetRupeeOrCoinObjects(int gameType) {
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
