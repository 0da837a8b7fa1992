/*
 * Pulses the logo's scale by a sine wave while playing and restores it on Stop.
 */
#include "shell/SplashVideoPlayer.h"

#include <cmath>
#include <numbers>

#include "engine/Time.h"

void SplashVideoPlayer::Update() {
    if (!playing || logo == nullptr) return;
    phase += static_cast<float>(engine::Time::deltaTime) / period;
    // Phase counts periods: at 0.25 the sine is 1 and the scale 1.05.
    const float s = 1.0f + 0.05f * std::sin(phase * 2.0f * std::numbers::pi_v<float>);
    logo->localScale = engine::Vec3{s, s, 1.0f};
}

void SplashVideoPlayer::Play() { playing = true; }

void SplashVideoPlayer::Stop() {
    playing = false;
    if (logo != nullptr) logo->localScale = engine::Vec3{1.0f, 1.0f, 1.0f};
}
