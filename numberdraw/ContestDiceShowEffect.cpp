/*
 * Moves a number towards its target through a small state machine stepped by Update. The first
 * update measures the starting distance and makes the object Ready; once other code sets Start,
 * each update flies it a little further until it is close enough to Finish. The first flying frame
 * also starts a delayed task for the hit sound, which runs independently of the flight.
 */
#include "numberdraw/ContestDiceShowEffect.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/SoundPlayer.h"
#include "engine/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"

using engine::Vec3;

// A copy is a fresh die: its flight state starts over, its wiring stays.
ContestDiceShowEffect::ContestDiceShowEffect(const ContestDiceShowEffect& o)
    : Behaviour(o),
      effectAnim(o.effectAnim),
      blackBlockerAnim(o.blackBlockerAnim),
      smoothTime(o.smoothTime),
      target(o.target),
      numberText(o.numberText),
      hitSoundTemplate(o.hitSoundTemplate) {}

// Points the references of a cloned object at the clone's own counterparts. hitSoundTemplate is
// not remapped, so a clone keeps using the same template as its source.
void ContestDiceShowEffect::RemapReferences(const engine::CloneMap& map) {
    map.Remap(effectAnim);
    map.Remap(blackBlockerAnim);
    map.Remap(target);
    map.Remap(numberText);
}

void ContestDiceShowEffect::Update() {
    switch (effectState) {
        case EffectState::None:
            // Measured on local positions, as the number-draw die does; the flight itself is in world space.
            if (target != nullptr) {
                initialDistFromTarget = Vec3::Distance(gameObject->localPosition, target->localPosition);
            }
            // Becomes Ready even without a target; the initial distance then stays 0.
            effectState = EffectState::Ready;
            break;
        case EffectState::Start:
            Fly();
            break;
        default:
            break;
    }
}

void ContestDiceShowEffect::Fly() {
    if (target == nullptr) return;
    const float dt = engine::Time::deltaTime;
    const Vec3 here = gameObject->WorldPosition();
    const Vec3 there = target->WorldPosition();
    // Measured before this frame's move, so Finish is set on the frame after the one that brings
    // the object within range.
    currentDistFromTarget = Vec3::Distance(here, there);
    gameObject->SetWorldPosition(engine::SmoothDamp(here, there, _velocity1, smoothTime, dt));
    // A die started before its first frame has no initial distance, so it stays large all the way.
    if (currentDistFromTarget > 0.5f * initialDistFromTarget) {
        // With an initial distance of 200 it grows while more than 100 remains and shrinks from
        // there on. Growing and shrinking keep separate velocities, so neither starts with the
        // other's momentum.
        gameObject->localScale = engine::SmoothDamp(gameObject->localScale, Vec3{kLargeScale, kLargeScale, kLargeScale},
                                                    _velocity2, smoothTime * 0.5f, dt);
    } else {
        gameObject->localScale =
            engine::SmoothDamp(gameObject->localScale, Vec3{1, 1, 1}, _velocity3, smoothTime * 0.5f, dt);
    }
    if (currentDistFromTarget <= kLandingDistance) effectState = EffectState::Finish;
    if (!_isOnceHitSound) {
        _isOnceHitSound = true;
        // With the default smoothTime of 0.2 the sound comes 0.6 s after the first flying frame.
        // The flag is not cleared here, so starting the same object again schedules no second
        // sound.
        StartTask(HitSoundAfter(smoothTime + kHitSoundDelay), "hit sound");
    }
}

engine::Task ContestDiceShowEffect::HitSoundAfter(float seconds) {
    co_await engine::Wait(seconds);
    PlayHitSound();
}

void ContestDiceShowEffect::PlayHitSound() {
    engine::Screen* screen = GetScreen();
    // Looked up only when the sound is due, since the screen may have changed during the wait.
    if (screen == nullptr || hitSoundTemplate == nullptr) return;
    engine::PlaySoundImmediately(*screen, hitSoundTemplate, Services().sound);
}

engine::Task ContestDiceShowEffect::Effect() {
    if (effectAnim != nullptr) effectAnim->SetTrigger("Effect");
    co_await engine::Wait(2.0);
    effectState = EffectState::Go;
    co_await engine::NextFrame();
}
