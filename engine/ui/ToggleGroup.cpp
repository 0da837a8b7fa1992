/*
 * Keeps a list of non-owned toggles and switches the others off when one goes on. The link has two
 * sides, this list and each toggle's joined pointer, and both must be cleared together.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

ToggleGroup::~ToggleGroup() {
    // A toggle that outlives the group would otherwise call Unregister on a dead object from its
    // own destructor.
    for (Toggle* t : toggles) {
        t->group = nullptr;
        t->joined = nullptr;
    }
}

// Toggles join through Toggle::Join, which keeps their side of the link.
void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles.begin(), toggles.end(), t) == toggles.end()) toggles.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles, t); }

// The nested SetIsOn(false) calls do not come back here, since a toggle notifies its group only
// when it goes on.
void ToggleGroup::NotifyToggleOn(Toggle* on) {
    const std::vector<Toggle*> copy = toggles;  // handlers may change the group
    for (Toggle* t : copy) {
        if (t != on && t->IsOn() && std::find(toggles.begin(), toggles.end(), t) != toggles.end()) t->SetIsOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles.begin(), toggles.end(), [](Toggle* t) { return t->IsOn(); });
}

// Does not consult allowSwitchOff, so the whole group can end up off even where a tap would be
// refused.
void ToggleGroup::SetAllTogglesOff(bool notify) {
    const std::vector<Toggle*> copy = toggles;
    for (Toggle* t : copy) {
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::OnDestroy() {
    for (Toggle* t : toggles) {
        t->group = nullptr;
        t->joined = nullptr;
    }
    toggles.clear();
}

}  // namespace engine
