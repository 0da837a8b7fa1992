#include "duel/AasPaasGameplayManager.h"

#include "core/QuickData.h"

const engine::FieldTable<AasPaasGameplayManager>& AasPaasGameplayManager::Fields() {
  static const engine::FieldTable<AasPaasGameplayManager> table =
      engine::FieldTable<AasPaasGameplayManager>()
          .Field("aasPaasGameplayPanel", &AasPaasGameplayManager::aasPaasGameplayPanel)
          .Field("contestImage", &AasPaasGameplayManager::contestImage);
  return table;
}

void AasPaasGameplayManager::SetAasPaasByPaasGameData(int gameNo) {
  contestImage->sprite = gameNo == static_cast<int>(core::QuickData::Games::AasPaas) ? aasPaasSprite : bypaasSprite;
  contestNumber = gameNo - 2;
}
