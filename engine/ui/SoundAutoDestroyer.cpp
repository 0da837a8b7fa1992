/*
 * Schedules the destruction of its own object: Awake settles which clip counts, copying the audio
 * source's when none is named, and Start then uses that clip's length as the delay.
 */
#include "engine/ui/SoundAutoDestroyer.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/AudioSource.h"

namespace engine {

void SoundAutoDestroyer::Awake() {
    if (clip.name.empty()) {
        if (auto* source = gameObject->GetComponent<AudioSource>()) clip = source->clip;
    }
}

void SoundAutoDestroyer::Start() {
    if (Screen* s = GetScreen()) s->Destroy(gameObject, clip.length);
}

}  // namespace engine
