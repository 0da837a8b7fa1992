#pragma once

#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class ToggleGroup;

class Toggle : public PointerHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& o) : PointerHandler(o), group(o.group), isOn(o.isOn) {}
    ~Toggle() override;
    VANDREL_CLONEABLE(Toggle)

    Event<bool> onValueChanged;
    // Joining a group: set with SetGroup, or set before the screen wakes.
    ToggleGroup* group = nullptr;

    bool IsOn() const { return isOn; }
    // Fires onValueChanged when the value changes; switching on turns the group's others off
    // first (their handlers run before this one's).
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* g);
    // As a tap: flips, except that a group without switch-off keeps its one toggle on.
    void OnPointerClick() override;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const CloneMap& map) override;

private:
    friend class ToggleGroup;
    // Registers with `group` (set straight on the field or by SetGroup) once it is used.
    void Join();
    bool isOn = false;
    ToggleGroup* joined = nullptr;  // the group that knows this toggle
};

}  // namespace engine
