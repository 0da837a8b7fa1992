/*
 * Holds an on/off value and keeps its group membership in step: group is the wanted group, joined
 * the one that lists this toggle, and Join moves the registration from one to the other before the
 * value is used or changed.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

Toggle::~Toggle() {
    if (joined) joined->Unregister(this);
}

void Toggle::Join() {
    if (joined == group) return;
    if (joined) joined->Unregister(this);
    joined = group;
    if (group) group->Register(this);
}

void Toggle::SetIsOn(bool on) {
    Join();
    if (on == isOn) return;
    // Stored before the group is told, so handlers of the toggles being switched off already see
    // this one on.
    isOn = on;
    if (group && on) group->NotifyToggleOn(this);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Join();
    isOn = on;
}

void Toggle::SetGroup(ToggleGroup* g) {
    group = g;
    Join();
}

void Toggle::OnPointerClick() {
    if (!IsInteractable()) return;
    Join();
    if (isOn && group && !group->allowSwitchOff) return;
    SetIsOn(!isOn);
}

void Toggle::RemapReferences(const CloneMap& map) { map.Remap(group); }

void Toggle::Awake() { Join(); }

void Toggle::OnDestroy() {
    // With group null, Join only leaves the old group, and the destructor then finds nothing to
    // undo.
    group = nullptr;
    Join();
}

}  // namespace engine
