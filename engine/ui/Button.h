#pragma once

#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button : public PointerHandler {
public:
    Button() = default;
    Button(const Button& o) : PointerHandler(o), isDefault(o.isDefault), isCancel(o.isCancel) {}
    VANDREL_CLONEABLE(Button)

    Event<> onClick;
    // The form's main button, pressed by Return; the way back, pressed by Escape.
    bool isDefault = false;
    bool isCancel = false;

    // A press and release on the button: runs the listeners in order when interactable.
    void OnPointerClick() override;
    // The same, from code (a tap that the event system did not route).
    void Click() { OnPointerClick(); }
};

}  // namespace engine
