/*
 * Runs the click listeners, but only while the button is interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
