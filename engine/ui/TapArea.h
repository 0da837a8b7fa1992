#pragma once

#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// An area that answers a finger coming down anywhere on it. No button: the keys never reach it,
// so Return and Space still press the form's own buttons while it is shown.
class TapArea : public PointerHandler {
public:
    TapArea() = default;
    TapArea(const TapArea& o) : PointerHandler(o) {}
    VANDREL_CLONEABLE(TapArea)

    Event<> onTap;

    void OnPointerDown(Vec2) override {
        if (IsInteractable()) onTap.Invoke();
    }
};

}  // namespace engine
