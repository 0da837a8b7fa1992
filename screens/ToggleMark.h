#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/Toggle.h"

namespace screens {

// Shows a toggle's mark (a tick, a selection bar) exactly while the toggle is on.
class ToggleMark : public engine::Behaviour {
public:
    engine::Toggle* toggle = nullptr;
    engine::GameObject* mark = nullptr;

    void Update() override {
        if (toggle != nullptr && mark != nullptr && mark->ActiveSelf() != toggle->IsOn())
            mark->SetActive(toggle->IsOn());
    }
};

}  // namespace screens
