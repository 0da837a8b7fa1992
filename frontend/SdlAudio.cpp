/*
 * Plays the engine's audio sources through SDL2_mixer, telling the recorder of each call first. A
 * looping source gets the single music stream if no other source owns it; the rest get effect
 * channels, remembered by the source's address in channels_. The mixer can reuse a finished
 * channel, so later calls check StillOurs before they touch it. Because addresses serve as keys,
 * Forget has to be called before a source is destroyed.
 */
#include "frontend/SdlAudio.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>

#include "engine/ui/AudioSource.h"

namespace frontend {

SdlAudio::SdlAudio(const std::filesystem::path& soundDir) : mixer_(soundDir) {}

// The channel test matters because Mix_Playing takes -1 to mean all channels.
bool SdlAudio::StillOurs(const Voice& v) const {
    return mixer_.HasDevice() && v.channel >= 0 && Mix_Playing(v.channel) != 0 && Mix_GetChunk(v.channel) == v.chunk;
}

void SdlAudio::Play(const engine::AudioSource& source) {
    recorder_.Play(source);
    // Stop keeps musicOwner_ set and only Forget clears it, so a stopped owner can start again
    // while another looping source still goes to an effect channel.
    if (source.loop && (musicOwner_ == nullptr || OwnsMusic(source))) {
        mixer_.StopMusic();
        if (mixer_.PlayMusic(source.clip.name, true)) musicOwner_ = &source;
        mixer_.MuteMusic(source.Silent());
        return;
    }
    // Ends this source's earlier sound, so it never holds two channels.
    Stop(source);
    const int channel = mixer_.PlayEffect(source.clip.name, source.loop);
    if (channel < 0) return;
    channels_[&source] = Voice{channel, Mix_GetChunk(channel)};
    // A volume of 0.5 gives 64 of 128. The clamp also keeps out negative values, which Mix_Volume
    // takes as a query.
    if (mixer_.HasDevice())
        Mix_Volume(channel,
                   source.Silent() ? 0 : static_cast<int>(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void SdlAudio::Pause(const engine::AudioSource& source) {
    recorder_.Pause(source);
    if (OwnsMusic(source)) {
        mixer_.PauseMusic(true);
    } else if (auto it = channels_.find(&source); it != channels_.end()) {
        if (StillOurs(it->second)) mixer_.PauseEffect(it->second.channel, true);
    }
}

void SdlAudio::Resume(const engine::AudioSource& source) {
    recorder_.Resume(source);
    if (OwnsMusic(source)) {
        mixer_.PauseMusic(false);
    } else if (auto it = channels_.find(&source); it != channels_.end()) {
        if (StillOurs(it->second)) mixer_.PauseEffect(it->second.channel, false);
    }
}

void SdlAudio::Stop(const engine::AudioSource& source) {
    recorder_.Stop(source);
    if (OwnsMusic(source)) {
        mixer_.StopMusic();
        return;
    }
    auto it = channels_.find(&source);
    if (it == channels_.end()) return;
    // A one-shot that ended may have handed its channel to a newer sound: leave that one be.
    if (StillOurs(it->second)) mixer_.StopEffect(it->second.channel);
    channels_.erase(it);
}

void SdlAudio::MuteChanged(const engine::AudioSource& source) {
    recorder_.MuteChanged(source);
    if (OwnsMusic(source)) {
        mixer_.MuteMusic(source.Silent());
    } else if (auto it = channels_.find(&source); it != channels_.end() && StillOurs(it->second)) {
        Mix_Volume(it->second.channel,
                   source.Silent() ? 0 : static_cast<int>(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
}

void SdlAudio::Forget(const engine::AudioSource& source) {
    recorder_.Forget(source);
    if (OwnsMusic(source)) {
        mixer_.StopMusic();
        musicOwner_ = nullptr;
    }
    // A one-shot plays out even when its object goes (it destroys itself at the clip's end).
    channels_.erase(&source);
}

}  // namespace frontend
