#include "duel/AasPaasGameplayManager.h"

#include "core/QuickData.h"

void AasPaasGameplayManager::SetAasPaasByPaasGameData(int gameNo) {
  contestImage->sprite = gameNo == static_cast<int>(QuickData::Games::AasPaas) ? aasPaasSprite : bypaasSprite;
  contestNumber = gameNo - 2;
}
