#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

Toggle::~Toggle() {
  if (group) group->Unregister(this);
}

void Toggle::SetIsOn(bool on) {
  if (group) group->Register(this);
  if (on == isOn) return;
  isOn = on;
  if (group && on) group->NotifyToggleOn(this);
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  if (group) group->Register(this);
  isOn = on;
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (group == g) return;
  if (group) group->Unregister(this);
  group = g;
  if (g) g->Register(this);
}

void Toggle::OnPointerClick() {
  if (!IsInteractable()) return;
  if (group) group->Register(this);
  if (isOn && group && !group->allowSwitchOff) return;
  SetIsOn(!isOn);
}

void Toggle::RemapReferences(const CloneMap& map) { map.Remap(group); }

void Toggle::Awake() {
  if (group) group->Register(this);
}

void Toggle::OnDestroy() {
  if (group) group->Unregister(this);
  group = nullptr;
}

}  // namespace engine
