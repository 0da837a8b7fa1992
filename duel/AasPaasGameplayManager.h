#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"

namespace core {
struct QuickData;
}  // namespace core

// The near-or-far duel screen. This cut carries the variant choice the home screen makes; the
// duel issue adds play, sets and result to this same class.
class AasPaasGameplayManager : public engine::Behaviour {
 public:
  core::QuickData* data = nullptr;
  engine::GameObject* aasPaasGameplayPanel = nullptr;
  engine::Image* contestImage = nullptr;
  std::string aasPaasSprite;
  std::string bypaasSprite;
  // 0 the nearer number wins a set, 1 the farther one.
  int contestNumber = 0;

  // The fields the screen builder binds by name; also the driver's targets.
  static const engine::FieldTable<AasPaasGameplayManager>& Fields();

  void SetAasPaasByPaasGameData(int gameNo);
};
