/*
 * Keeps a playing flag and a start time, from which the playing state and elapsed seconds are
 * worked out on demand.
 */
#include "engine/ui/ParticleSystem.h"

#include "engine/Time.h"

namespace engine {

void ParticleSystem::Play() {
    playing = true;
    startedAt = Time::time;
}

void ParticleSystem::Stop() { playing = false; }

// A finished burst leaves the flag set: with duration 1 and a start at 10, this turns false at 11.
bool ParticleSystem::IsPlaying() const { return playing && (loop || Time::time - startedAt < duration); }

float ParticleSystem::Elapsed() const { return IsPlaying() ? static_cast<float>(Time::time - startedAt) : 0.0f; }

}  // namespace engine
