/*
 * Keeps a source's play state on the engine clock and passes each change to the audio backend. The
 * state is kept even when no backend is found, so IsPlaying answers from the flags and the clock
 * alone. Enabling can start playback, disabling stops it, and destruction makes the backend forget
 * the source.
 */
#include "engine/ui/AudioSource.h"

#include "engine/Engine.h"
#include "engine/SoundSwitch.h"
#include "engine/Time.h"

namespace engine {

AudioSource::~AudioSource() = default;

AudioBackend* AudioSource::Backend() const {
    Engine* e = GetEngine();
    if (!e) e = Engine::Current();
    return e ? e->services.audio : nullptr;
}

void AudioSource::Play() {
    playing = true;
    paused = false;
    startedAt = Time::time;
    if (AudioBackend* b = Backend()) b->Play(*this);
}

void AudioSource::Pause() {
    if (!playing || paused) return;
    paused = true;
    pausedAt = Time::time;
    if (AudioBackend* b = Backend()) b->Pause(*this);
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    // Moves the start by the length of the pause: started at 10, paused at 12, resumed at 15 gives
    // 13, so 2 seconds still count as played.
    startedAt += Time::time - pausedAt;
    if (AudioBackend* b = Backend()) b->Resume(*this);
}

void AudioSource::Stop() {
    if (!playing) return;
    playing = false;
    paused = false;
    if (AudioBackend* b = Backend()) b->Stop(*this);
}

void AudioSource::SetMute(bool m) {
    mute = m;
    if (AudioBackend* b = Backend()) b->MuteChanged(*this);
}

bool AudioSource::Silent() const {
    if (mute) return true;
    if (!loop) return false;
    Engine* e = GetEngine();
    if (!e) e = Engine::Current();
    return e != nullptr && e->services.sound != nullptr && !e->services.sound->MusicOn();
}

bool AudioSource::IsPlaying() const {
    if (!playing || paused) return false;
    return loop || Time::time - startedAt < clip.length;
}

void AudioSource::Awake() {}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (AudioBackend* b = Backend()) b->Forget(*this);
}

}  // namespace engine
