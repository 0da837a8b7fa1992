#pragma once

#include <vector>

#include "engine/Behaviour.h"

namespace engine {

class Toggle;

// At most one toggle of the group is on.
class ToggleGroup : public Behaviour {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& o) : Behaviour(o), allowSwitchOff(o.allowSwitchOff) {}
    ~ToggleGroup() override;
    VANDREL_CLONEABLE(ToggleGroup)

    bool allowSwitchOff = false;

    // Turns every other toggle off, firing their handlers.
    void NotifyToggleOn(Toggle* on);
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& Toggles() const { return toggles; }
    void OnDestroy() override;

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    std::vector<Toggle*> toggles;
};

}  // namespace engine
