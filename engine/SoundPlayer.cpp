/*
 * Plays a sound by copying its object under the screen's root, at once or after a wait.
 */
#include "engine/SoundPlayer.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/SoundSwitch.h"

namespace engine {

GameObject* PlaySoundImmediately(Screen& screen, const GameObject* soundObject, const SoundSwitch* soundSwitch) {
    // A null switch counts as sound on.
    if (!soundObject || (soundSwitch && !soundSwitch->SoundOn())) return nullptr;
    return screen.Instantiate(*soundObject, nullptr);
}

Task PlaySoundAfterWait(Screen& screen, const GameObject* soundObject, float waitTime, const SoundSwitch* soundSwitch) {
    if (!soundObject || (soundSwitch && !soundSwitch->SoundOn())) co_return;
    // The screen and soundObject are used after the wait, so both must outlive it.
    co_await Wait(waitTime);
    screen.Instantiate(*soundObject, nullptr);
}

}  // namespace engine
