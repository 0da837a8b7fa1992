#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"

// The splash's moving picture: the logo breathes until the start-up route stops it.
class SplashVideoPlayer : public engine::Behaviour {
public:
    engine::GameObject* logo = nullptr;
    float period = 1.6f;

    void Update() override;
    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }

private:
    bool playing = true;
    float phase = 0.0f;
};
