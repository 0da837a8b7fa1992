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
  bool isOn = false;
};

}  // namespace engine
