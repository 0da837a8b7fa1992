#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"

// One die of the reveal: it waits on the touchpad button of its number and, once told to start,
// flies into its result slot, swelling on the way out and shrinking back as it lands.
class DiceShowEffect : public engine::Behaviour {
public:
    enum class EffectState { None = 0, Ready = 1, Start = 2, Halt = 3, Go = 4, Finish = 5 };

    DiceShowEffect() = default;
    // A copy of the template starts a fresh flight.
    DiceShowEffect(const DiceShowEffect& o)
        : Behaviour(o),
          effectAnim(o.effectAnim),
          blackBlockerAnim(o.blackBlockerAnim),
          smoothTime(o.smoothTime),
          target(o.target),
          numberText(o.numberText),
          hitSoundTemplate(o.hitSoundTemplate) {}
    VANDREL_CLONEABLE(DiceShowEffect)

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
    void PlayHitSound();
    engine::Task Effect();
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Task HitSoundAfter(float seconds);
};
