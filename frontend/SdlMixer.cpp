/*
 * Opens SDL's audio device once and plays short effects on a fixed pool of channels and one piece
 * of music beside them. The constructor decides open_, and every playing call tests it first, so
 * without a device PlayEffect answers -1 and PlayMusic false. Both find a clip's file by name
 * through FileOf. Effects are loaded on first use and stay in chunks_ until the destructor, while
 * just one music file is held at a time.
 */
#include "frontend/SdlMixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <fstream>
#include <sstream>

namespace frontend {

namespace {
constexpr int kChannels = 24;
}

SdlMixer::SdlMixer(std::filesystem::path soundDir) : dir_(std::move(soundDir)) {
    // The destructor undoes nothing while open_ is false, so each failing path here has to clean
    // up after itself: a failed Mix_OpenAudio still has the audio subsystem to close.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    // A buffer of 1024 frames at 44100 Hz is about 23 ms of sound.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        problem_ = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlMixer::~SdlMixer() {
    if (!open_) return;
    // Playback stops before the chunks and the music are freed, and these go before the mixer that
    // loaded them is closed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_ != nullptr) Mix_FreeMusic(music_);
    for (auto& [name, chunk] : chunks_) {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::filesystem::path SdlMixer::FileOf(std::string_view clip) const {
    // These names get an empty path, which callers treat as an unknown clip. Otherwise an .ogg
    // wins over a .wav of the same name.
    if (clip.empty() || clip.find('/') != std::string_view::npos || clip.find("..") != std::string_view::npos)
        return {};
    for (const char* ext : {".ogg", ".wav"}) {
        std::filesystem::path p = dir_ / (std::string(clip) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

Mix_Chunk* SdlMixer::Chunk(std::string_view clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const std::filesystem::path file = FileOf(clip);
    if (!file.empty()) chunk = Mix_LoadWAV(file.c_str());
    // Unknown clips are remembered too, so a missing file costs one look-up.
    chunks_.emplace(std::string(clip), chunk);
    return chunk;
}

int SdlMixer::PlayEffect(std::string_view clip, bool loop) {
    if (!open_) return -1;
    Mix_Chunk* chunk = Chunk(clip);
    if (chunk == nullptr) return -1;
    // Channel -1 asks for the first free one; when all are busy the answer is -1 as well.
    return Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
}

void SdlMixer::StopEffect(int channel) {
    // The range test matters: PlayEffect's -1 would otherwise reach Mix_HaltChannel, where it
    // means every channel.
    if (open_ && channel >= 0 && channel < kChannels) Mix_HaltChannel(channel);
}

void SdlMixer::PauseEffect(int channel, bool paused) {
    if (!open_ || channel < 0 || channel >= kChannels) return;
    if (paused) {
        Mix_Pause(channel);
    } else {
        Mix_Resume(channel);
    }
}

bool SdlMixer::EffectPlaying(int channel) const {
    // Mix_Playing also counts a paused channel, hence the second test.
    return open_ && channel >= 0 && channel < kChannels && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

bool SdlMixer::PlayMusic(std::string_view clip, bool loop) {
    if (!open_) return false;
    // Asking for the loaded clip again goes on with it instead of restarting. After a failed load
    // music_ is null, so the next call tries the file again.
    if (music_ == nullptr || musicClip_ != clip) {
        Mix_HaltMusic();
        if (music_ != nullptr) Mix_FreeMusic(music_);
        music_ = nullptr;
        const std::filesystem::path file = FileOf(clip);
        if (!file.empty()) music_ = Mix_LoadMUS(file.c_str());
        musicClip_ = std::string(clip);
        if (music_ == nullptr) return false;
    }
    if (Mix_PausedMusic() != 0 && Mix_PlayingMusic() != 0) {
        Mix_ResumeMusic();
    } else if (Mix_PlayingMusic() == 0) {
        Mix_PlayMusic(music_, loop ? -1 : 0);
    }
    // 128 * 3 / 5 gives 76 in whole numbers; MuteMusic uses the same level.
    Mix_VolumeMusic(musicMuted_ ? 0 : MIX_MAX_VOLUME * 3 / 5);
    return true;
}

void SdlMixer::PauseMusic(bool paused) {
    if (!open_) return;
    if (paused) {
        Mix_PauseMusic();
    } else {
        Mix_ResumeMusic();
    }
}

void SdlMixer::StopMusic() {
    if (open_) Mix_HaltMusic();
}

void SdlMixer::MuteMusic(bool muted) {
    musicMuted_ = muted;
    if (open_) Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME * 3 / 5);
}

std::map<std::string, float> SdlMixer::ReadLengths(const std::filesystem::path& soundDir) {
    std::map<std::string, float> out;
    std::ifstream in(soundDir / "sounds.tsv");
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        // Name, tab, seconds: "click<tab>0.25" stores 0.25 under "click". A repeated name keeps
        // its last valid length, and a missing file gives an empty map.
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        try {
            const float seconds = std::stof(line.substr(tab + 1));
            if (seconds >= 0 && seconds < 3600) out[line.substr(0, tab)] = seconds;
        } catch (const std::exception&) {
            // A bad line loses only its own clip's length.
        }
    }
    return out;
}

}  // namespace frontend
