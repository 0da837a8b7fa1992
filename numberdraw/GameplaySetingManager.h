#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"

namespace core {
struct QuickData;
}  // namespace core
class GameplayManager;

// The number-draw settings panel. This cut carries what the shell writes into and the money
// signs; the settings issue adds stake, type and turn choice to this same class.
class GameplaySetingManager : public engine::Behaviour {
 public:
  core::QuickData* data = nullptr;
  GameplayManager* gameplayManager = nullptr;
  engine::GameObject* settingPanel = nullptr;
  engine::GameObject* quizPanel = nullptr;
  // Time left to the next result, written by the shell at start.
  engine::Label* remainingTimeText = nullptr;
  std::vector<engine::GameObject*> coinObjects;
  std::vector<engine::GameObject*> rupeeObjects;

  static const engine::FieldTable<GameplaySetingManager>& Fields();

  // 0 shows the coin signs, 1 the rupee signs; any other value changes nothing.
  void SetRupeeOrCoinObjects(int gameType);
};
