#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"

namespace screens {

// The chosen state as the player reads it. The form keeps the English name that the server
// expects in `value` (not drawn); `shown` shows the same state in the game's language, taken
// from the list row of that name.
class StateNameView : public engine::Behaviour {
public:
    engine::Label* value = nullptr;
    engine::Label* shown = nullptr;
    engine::GameObject* rows = nullptr;  // the list's content: one row per state, named in English

    void Update() override;
};

}  // namespace screens
