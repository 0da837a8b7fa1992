#pragma once

#include "engine/Task.h"

namespace engine {

class GameObject;
class Screen;
class SoundSwitch;

// Plays an effect by copying its template (which plays on creation and destroys itself).
// Unless the switch is off; a null switch counts as on. Answers the copy, or null.
GameObject* PlaySoundImmediately(Screen& screen, const GameObject* soundObject, const SoundSwitch* soundSwitch);
// A timed task: ends at once when the switch is off as it starts; otherwise waits waitTime
// seconds and copies the template (the switch is not read again).
Task PlaySoundAfterWait(Screen& screen, const GameObject* soundObject, float waitTime, const SoundSwitch* soundSwitch);

}  // namespace engine
