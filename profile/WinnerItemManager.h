#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"

// One entry of the winners list: a fixed top-three place or a row copied from the template.
class WinnerItemManager : public engine::Behaviour {
 public:
  engine::RawImage* displayPicture = nullptr;
  engine::Label* winnerName = nullptr;
  engine::Label* winAmount = nullptr;
  engine::GameObject* rupeeSymbol = nullptr;
  engine::GameObject* coinSymbol = nullptr;
};
