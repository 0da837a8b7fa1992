#pragma once

#include <string>
#include <vector>

namespace engine {

class AudioSource;

// A sound by name (the asset) and its length in seconds.
struct AudioClip {
    std::string name;
    float length = 0;
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

// Plays what audio sources ask for. The window's front end mixes real sound; headless records.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioSource& source) = 0;
    virtual void Pause(const AudioSource& source) = 0;
    virtual void Resume(const AudioSource& source) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    // The source's mute flag changed (or is read again).
    virtual void MuteChanged(const AudioSource& source) = 0;
    // The source is going away.
    virtual void Forget(const AudioSource& source) = 0;
};

// Records what played: one-shot sounds by their object's name, and the state of the music
// (the last looping source that played).
class HeadlessAudio final : public AudioBackend {
public:
    void Play(const AudioSource& source) override;
    void Pause(const AudioSource& source) override;
    void Resume(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void MuteChanged(const AudioSource& source) override;
    void Forget(const AudioSource& source) override;

    struct MusicState {
        bool playing = false;
        bool paused = false;
        bool muted = false;
        std::string clip;
    };
    // Every one-shot played, oldest first.
    const std::vector<std::string>& Sounds() const { return sounds; }
    MusicState Music() const;

private:
    std::vector<std::string> sounds;
    const AudioSource* music = nullptr;
    MusicState lastMusic;
};

}  // namespace engine
