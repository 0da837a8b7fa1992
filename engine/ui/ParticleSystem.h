#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace engine {

// A burst or a stream of particles, drawn by the front end from these values; the runtime
// keeps when it plays so that controllers and the driver can tell.
class ParticleSystem : public Behaviour {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& o)
        : Behaviour(o), effect(o.effect), duration(o.duration), loop(o.loop), playOnAwake(o.playOnAwake) {}
    VANDREL_CLONEABLE(ParticleSystem)

    std::string effect;  // which look (crackers, sparkles), by name
    float duration = 1;
    bool loop = false;
    bool playOnAwake = true;

    void Play();
    void Stop();
    // Until Stop, or until duration has passed for a burst.
    bool IsPlaying() const;
    // Seconds since Play (0 when stopped), for the renderer.
    float Elapsed() const;

    void OnEnable() override {
        if (playOnAwake) Play();
    }
    void OnDisable() override { Stop(); }

private:
    bool playing = false;
    double startedAt = 0;
};

}  // namespace engine
