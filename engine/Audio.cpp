#include "engine/Audio.h"

#include "engine/GameObject.h"
#include "engine/ui/AudioSource.h"

namespace engine {

void HeadlessAudio::Play(const AudioSource& source) {
    if (source.loop) {
        music = &source;
        lastMusic = MusicState{true, false, source.Silent(), source.clip.name};
    } else {
        sounds.push_back(source.gameObject ? source.gameObject->name : source.clip.name);
    }
}

void HeadlessAudio::Pause(const AudioSource&) {}
void HeadlessAudio::Resume(const AudioSource&) {}
void HeadlessAudio::Stop(const AudioSource&) {}
void HeadlessAudio::MuteChanged(const AudioSource&) {}

void HeadlessAudio::Forget(const AudioSource& source) {
    if (music != &source) return;
    // Taken while music still points at the source, so its last mute flag and clip name outlive
    // it.
    lastMusic = Music();
    lastMusic.playing = false;
    lastMusic.paused = false;
    music = nullptr;
}

// Read from the live source, so a mute set straight on the field shows too.
HeadlessAudio::MusicState HeadlessAudio::Music() const {
    if (!music) return lastMusic;
    return MusicState{music->IsPlaying(), music->IsPaused(), music->Silent(), music->clip.name};
}

}  // namespace engine
