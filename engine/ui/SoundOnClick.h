#pragma once

#include "engine/Behaviour.h"

namespace engine {

class SoundSwitch;

// Every frame: when the primary pointer went down on a selected object that accepts presses
// and is not tagged "SpecificButtons", plays soundObject (unless the sound switch is off).
class SoundOnClick : public Behaviour {
public:
    static constexpr const char* kSpecificButtonsTag = "SpecificButtons";

    SoundOnClick() = default;
    SoundOnClick(const SoundOnClick& o) : Behaviour(o), soundObject(o.soundObject), soundSwitch(o.soundSwitch) {}
    VANDREL_CLONEABLE(SoundOnClick)

    GameObject* soundObject = nullptr;
    // Null: the services' switch.
    const SoundSwitch* soundSwitch = nullptr;

    void Update() override;
    void RemapReferences(const CloneMap& map) override { map.Remap(soundObject); }
};

}  // namespace engine
