#pragma once

#include "engine/Audio.h"
#include "engine/Behaviour.h"

namespace engine {

// On a one-shot sound object: when it starts, destroys its object after the clip's length.
class SoundAutoDestroyer : public Behaviour {
public:
    SoundAutoDestroyer() = default;
    SoundAutoDestroyer(const SoundAutoDestroyer& o) : Behaviour(o), clip(o.clip) {}
    VANDREL_CLONEABLE(SoundAutoDestroyer)

    AudioClip clip;  // taken from the object's audio source when left empty

    void Awake() override;
    void Start() override;
};

}  // namespace engine
