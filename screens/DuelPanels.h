#pragma once

#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace screens {

// The duel's flying number: a die template (off the tree) carrying its landing sound.
engine::GameObject* BuildDuelNumberTemplate(engine::Screen& screen, engine::GameObject* hitSound);

}  // namespace screens
