/*
 * Finds the sound-effect fields by name and equips screen objects either as one-shot effects or as
 * looping music. The two Make functions reuse components the object already has and add what is
 * missing, so a second call on the same object changes its clip without stacking another source.
 */
#include "core/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/SoundAutoDestroyer.h"

namespace core {

engine::GameObject** SoundManager::Template(std::string_view name) {
    // The order must match kTemplateNames, since the index found there picks the field here. The
    // assertion below compares only the lengths, so two swapped entries would compile and give the
    // wrong sound. Callers get the field's address and can assign through it; the field itself may
    // be null.
    engine::GameObject** fields[] = {&commonClickSound, &touchpadClickSound, &gameTypeClickSound, &winSound,
                                     &loseSound,        &lose2Sound,         &wheelTick,          &timesUp,
                                     &quizOn,           &wrongOption,        &rightOption,        &backClickSound,
                                     &crackersSound,    &zoopSound,          &dashboardSound,     &fallAndHitSound,
                                     &keepDistanceSound};
    static_assert(std::size(fields) == kTemplateNames.size());
    for (std::size_t i = 0; i < kTemplateNames.size(); ++i)
        if (kTemplateNames[i] == name) return fields[i];
    return nullptr;
}

void SoundManager::MakeSoundTemplate(engine::GameObject& templ, const engine::AudioClip& clip) {
    auto* source = templ.GetComponent<engine::AudioSource>();
    if (!source) source = templ.AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->loop = false;
    source->playOnAwake = true;
    auto* destroyer = templ.GetComponent<engine::SoundAutoDestroyer>();
    if (!destroyer) destroyer = templ.AddComponent<engine::SoundAutoDestroyer>();
    // Source and destroyer must hold the same clip, so change both together.
    destroyer->clip = clip;
}

engine::AudioSource* SoundManager::MakeMusicSource(engine::GameObject& music, const engine::AudioClip& clip) {
    auto* source = music.GetComponent<engine::AudioSource>();
    if (!source) source = music.AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->playOnAwake = false;
    return source;
}

}  // namespace core
