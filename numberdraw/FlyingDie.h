#pragma once

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Task.h"

namespace engine {
class Animator;
class GameObject;
class Label;
}  // namespace engine

// A die of a reveal: once told to start it flies to its target with critically damped
// smoothing, swelling on the first half of the way and shrinking back to 1 after it, and
// schedules its landing sound once. Its user sets target and numberText, then Start. The two
// games' dice differ only in their flight (below).
class FlyingDie : public engine::Behaviour {
public:
    enum class EffectState { None = 0, Ready = 1, Start = 2, Halt = 3, Go = 4, Finish = 5 };

    static constexpr float kLandingDistance = 0.001f;

    engine::Animator* effectAnim = nullptr;
    engine::Animator* blackBlockerAnim = nullptr;
    engine::Vec3 _velocity1{};
    engine::Vec3 _velocity2{};
    engine::Vec3 _velocity3{};
    engine::Vec3 _velocity4{};
    float smoothTime = 0.2f;
    engine::GameObject* target = nullptr;
    engine::Label* numberText = nullptr;
    float initialDistFromTarget = 0;
    float currentDistFromTarget = 0;
    engine::GameObject* hitSoundTemplate = nullptr;
    bool _isOnceHitSound = false;
    EffectState effectState = EffectState::None;

    void Update() override;
    // Copies the landing sound unless the player's sound switch is off.
    void PlayHitSound();
    // Triggers "Effect", waits 2 s, then Go; nothing in the games starts it.
    engine::Task Effect();

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    struct Flight {
        bool worldSpace;      // moves and measures in world positions (the first distance stays local)
        float largeScale;     // the size it swells to
        float hitSoundDelay;  // after smoothTime, from the first Start frame
    };

    explicit FlyingDie(Flight how) : flight(how) {}
    // A copy is a fresh die: its flight state starts over, its wiring stays.
    FlyingDie(const FlyingDie& o);

private:
    void Fly();
    engine::Task HitSoundAfter(float seconds);

    Flight flight;
};
