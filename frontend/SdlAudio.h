#pragma once

#include <filesystem>
#include <map>

#include "engine/Audio.h"
#include "frontend/SdlMixer.h"

struct Mix_Chunk;

namespace frontend {

// The engine's audio backend on SDL2_mixer: a looping source is the music stream, a one-shot
// an effect on a free channel. What played is recorded as headless does, so the driver's
// sound and music ops answer the same with a window.
class SdlAudio final : public engine::AudioBackend {
public:
    explicit SdlAudio(const std::filesystem::path& soundDir);

    void Play(const engine::AudioSource& source) override;
    void Pause(const engine::AudioSource& source) override;
    void Resume(const engine::AudioSource& source) override;
    void Stop(const engine::AudioSource& source) override;
    void MuteChanged(const engine::AudioSource& source) override;
    void Forget(const engine::AudioSource& source) override;

    engine::HeadlessAudio& Recorder() { return recorder_; }
    SdlMixer& Mixer() { return mixer_; }

private:
    bool OwnsMusic(const engine::AudioSource& s) const { return musicOwner_ == &s; }

    SdlMixer mixer_;
    engine::HeadlessAudio recorder_;
    const engine::AudioSource* musicOwner_ = nullptr;
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;  // what the channel was given, to tell if it still plays ours
    };
    bool StillOurs(const Voice& v) const;
    std::map<const engine::AudioSource*, Voice> channels_;
};

}  // namespace frontend
