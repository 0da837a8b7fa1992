#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace frontend {

// Plays the game's clips through SDL2_mixer: effects on a pool of channels, the music as a
// stream. A machine without an audio device stays silent, never fails: every call still
// answers as if it played, so the game's timing does not depend on the speakers.
class SdlMixer {
public:
    explicit SdlMixer(std::filesystem::path soundDir);
    ~SdlMixer();
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    bool HasDevice() const { return open_; }
    // Why there is no sound, for the one log line at start.
    const std::string& Problem() const { return problem_; }

    // A channel handle (>= 0) or -1 when the clip is unknown or nothing can play.
    int PlayEffect(std::string_view clip, bool loop = false);
    void StopEffect(int channel);
    void PauseEffect(int channel, bool paused);
    bool EffectPlaying(int channel) const;

    bool PlayMusic(std::string_view clip, bool loop);
    void PauseMusic(bool paused);
    void StopMusic();
    void MuteMusic(bool muted);

    // The file a clip name stands for, empty when there is none.
    std::filesystem::path FileOf(std::string_view clip) const;
    // Clip lengths in seconds from the sounds folder's index, so a headless run knows them too.
    static std::map<std::string, float> ReadLengths(const std::filesystem::path& soundDir);

private:
    Mix_Chunk* Chunk(std::string_view clip);

    std::filesystem::path dir_;
    bool open_ = false;
    std::string problem_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    Mix_Music* music_ = nullptr;
    std::string musicClip_;
    bool musicMuted_ = false;
};

}  // namespace frontend
