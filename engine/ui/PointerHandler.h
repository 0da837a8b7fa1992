#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

// A behaviour that receives pointer presses routed by the event system.
class PointerHandler : public Behaviour {
public:
    PointerHandler() = default;
    PointerHandler(const PointerHandler& o) : Behaviour(o), interactable(o.interactable) {}

    bool interactable = true;

    bool TakesPointer() const override { return Enabled(); }
    virtual bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    virtual void OnPointerDown(Vec2) {}
    virtual void OnPointerUp(Vec2) {}
    // Press and release on the same handler without a drag.
    virtual void OnPointerClick() {}
};

}  // namespace engine
