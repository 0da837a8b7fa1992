#pragma once

#include <array>
#include <string_view>

#include "engine/Audio.h"
#include "engine/Behaviour.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace core {

// The background music and the sound-effect templates. A template is a
// screen object with an audio source that plays when the object is created
// and a SoundAutoDestroyer; playing an effect copies it.
class SoundManager : public engine::Behaviour {
public:
    engine::AudioSource* gameMusicAS = nullptr;

    engine::GameObject* commonClickSound = nullptr;
    engine::GameObject* touchpadClickSound = nullptr;
    engine::GameObject* gameTypeClickSound = nullptr;
    engine::GameObject* winSound = nullptr;
    engine::GameObject* loseSound = nullptr;
    engine::GameObject* lose2Sound = nullptr;
    engine::GameObject* wheelTick = nullptr;
    engine::GameObject* timesUp = nullptr;
    engine::GameObject* quizOn = nullptr;
    engine::GameObject* wrongOption = nullptr;
    engine::GameObject* rightOption = nullptr;
    engine::GameObject* backClickSound = nullptr;
    engine::GameObject* crackersSound = nullptr;
    engine::GameObject* zoopSound = nullptr;
    engine::GameObject* dashboardSound = nullptr;
    engine::GameObject* fallAndHitSound = nullptr;
    engine::GameObject* keepDistanceSound = nullptr;

    static constexpr std::array<std::string_view, 17> kTemplateNames = {
        "commonClickSound", "touchpadClickSound", "gameTypeClickSound", "winSound",
        "loseSound",        "lose2Sound",         "wheelTick",          "timesUp",
        "quizOn",           "wrongOption",        "rightOption",        "backClickSound",
        "crackersSound",    "zoopSound",          "dashboardSound",     "fallAndHitSound",
        "keepDistanceSound"};

    // The template field of that name, null for a name that is none of the seventeen.
    engine::GameObject** Template(std::string_view name);

    // Makes `templ` a sound template: an audio source that plays its clip
    // once when the object is created, and a SoundAutoDestroyer.
    static void MakeSoundTemplate(engine::GameObject& templ, const engine::AudioClip& clip);
    // Makes `music` the looping background music source (not playing on its own).
    static engine::AudioSource* MakeMusicSource(engine::GameObject& music, const engine::AudioClip& clip);
};

}  // namespace core
