#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"

// One item of the state list. While the list is shown the item that lies on the marker writes
// its own name (the state's display name) into the form's chosen-state label.
class StateSelector : public engine::Behaviour {
public:
    // Items closer to the marker than this many world units count as selected.
    static constexpr float kSelectDistance = 1.0f;

    engine::GameObject* stateSelectorRef = nullptr;
    float distance = 0.0f;

    void Update() override;
};
