/*
 * Flies an object to its target by damped steps, with effectState deciding what a frame does. The
 * first Update with a target measures the whole distance and turns None into Ready; the die then
 * waits until other code sets Start, as GameplayManager::ShowDiceEffect does. From then on Update
 * moves and scales it and sets Finish on arrival, after which it leaves the die alone.
 */
#include "numberdraw/DiceShowEffect.h"

#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/SoundPlayer.h"
#include "engine/Time.h"

namespace {

constexpr float kLargeScale = 2.0f;
constexpr float kLandingDistance = 0.001f;

// Moves the object so that its pivot sits at `position` in its parent's units.
void SetPositionInParent(engine::GameObject& object, engine::Vec3 position) {
    // Shifts by the difference instead of assigning, so localPosition may have another origin than
    // PositionInParent().
    object.localPosition += position - object.PositionInParent();
}

}  // namespace

void DiceShowEffect::RemapReferences(const engine::CloneMap& map) {
    map.Remap(effectAnim);
    map.Remap(blackBlockerAnim);
    map.Remap(numberText);
    map.Remap(target);
}

void DiceShowEffect::Update() {
    if (target == nullptr) {
        return;
    }
    engine::GameObject& die = *gameObject;
    switch (effectState) {
        case EffectState::None:
            // Start relies on this length for its halfway test, so one Update must run in None
            // before the flight begins.
            initialDistFromTarget = engine::Vec3::Distance(die.PositionInParent(), target->PositionInParent());
            effectState = EffectState::Ready;
            break;
        case EffectState::Start: {
            const engine::Vec3 goal = target->PositionInParent();
            currentDistFromTarget = engine::Vec3::Distance(die.PositionInParent(), goal);
            const float dt = engine::Time::deltaTime;
            SetPositionInParent(die, engine::SmoothDamp(die.PositionInParent(), goal, _velocity1, smoothTime, dt));
            // A flight of 300 grows towards scale 2 while more than 150 remains, then shrinks to
            // 1; each phase damps with its own velocity.
            if (currentDistFromTarget > 0.5f * initialDistFromTarget) {
                die.localScale = engine::SmoothDamp(die.localScale, engine::Vec3{kLargeScale, kLargeScale, kLargeScale},
                                                    _velocity2, smoothTime * 0.5f, dt);
            } else {
                die.localScale =
                    engine::SmoothDamp(die.localScale, engine::Vec3{1, 1, 1}, _velocity3, smoothTime * 0.5f, dt);
            }
            if (currentDistFromTarget <= kLandingDistance) {
                effectState = EffectState::Finish;
            }
            if (!_isOnceHitSound) {
                _isOnceHitSound = true;
                // Timed by smoothTime from the first flight frame, not by the landing test.
                StartTask(HitSoundAfter(smoothTime), "HitSound");
            }
            break;
        }
        case EffectState::Ready:
        case EffectState::Halt:
        case EffectState::Go:
        case EffectState::Finish:
            break;
    }
}

engine::Task DiceShowEffect::HitSoundAfter(float seconds) {
    co_await engine::Wait(seconds);
    PlayHitSound();
}

void DiceShowEffect::PlayHitSound() {
    if (engine::Screen* screen = GetScreen()) {
        engine::PlaySoundImmediately(*screen, hitSoundTemplate, Services().sound);
    }
}

engine::Task DiceShowEffect::Effect() {
    if (effectAnim != nullptr) {
        effectAnim->SetTrigger("Effect");
    }
    co_await engine::Wait(2);
    effectState = EffectState::Go;
    co_await engine::NextFrame();
}
