#pragma once

#include "engine/Audio.h"
#include "engine/Behaviour.h"

namespace engine {

// Plays one clip through the engine's audio backend: looping (music) or once (an effect).
class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& o)
        : Behaviour(o), clip(o.clip), loop(o.loop), playOnAwake(o.playOnAwake), mute(o.mute), volume(o.volume) {}
    ~AudioSource() override;
    VANDREL_CLONEABLE(AudioSource)

    AudioClip clip;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float volume = 1;

    // From the start of the clip (a restart when it was playing).
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void SetMute(bool m);
    // Playing, not paused; a one-shot stops by itself after its clip's length.
    bool IsPlaying() const;
    bool IsPaused() const { return paused; }
    // Not heard: muted, or a looping source (the music) while the player's music switch is off.
    bool Silent() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioBackend* Backend() const;
    bool playing = false;
    bool paused = false;
    double startedAt = 0;
    double pausedAt = 0;
};

}  // namespace engine
