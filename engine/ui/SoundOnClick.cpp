/*
 * Polls once a frame for a press on the selected object and, past a chain of early exits, spawns
 * the sound object and logs the selection.
 */
#include "engine/ui/SoundOnClick.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/SoundSwitch.h"
#include "engine/services/Log.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

void SoundOnClick::Update() {
    Engine* e = GetEngine();
    if (!e) return;
    GameObject* selected = e->Events().currentSelectedGameObject;
    if (!selected || !Input::GetMouseButtonDown(0)) return;
    auto* handler = EventSystem::HandlerFor(selected);
    // The handler must sit on the selected object itself; one found on another object does not
    // count.
    if (!handler || handler->gameObject != selected || !handler->IsInteractable()) return;
    if (selected->tag == kSpecificButtonsTag) return;
    // The component's own switch wins over the services' one; with neither, sound counts as on.
    const SoundSwitch* sw = soundSwitch ? soundSwitch : e->services.sound;
    if (sw && !sw->SoundOn()) return;
    if (soundObject) GetScreen()->Instantiate(*soundObject, nullptr);
    e->services.log->Info("Current Selected Obj= " + selected->name);
}

}  // namespace engine
