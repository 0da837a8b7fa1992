/*
 * Drives a die through effectState. The first Update with a target measures the starting distance
 * and moves None to Ready; outside code sets Start, and Fly then runs on each Update until the die
 * is within kLandingDistance and sets Finish. SmoothDamp keeps its speed between frames in the
 * velocity members. The landing sound runs on its own timer from the first flying frame, not from
 * the landing itself.
 */
#include "numberdraw/FlyingDie.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/SoundPlayer.h"
#include "engine/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"

using engine::Vec3;

// Members left out of this list fall back to their header defaults, so a copy begins at None with
// zero velocities and an unplayed sound. A new field that must survive cloning has to be added
// here.
FlyingDie::FlyingDie(const FlyingDie& o)
    : Behaviour(o),
      effectAnim(o.effectAnim),
      blackBlockerAnim(o.blackBlockerAnim),
      smoothTime(o.smoothTime),
      target(o.target),
      numberText(o.numberText),
      hitSoundTemplate(o.hitSoundTemplate),
      flight(o.flight) {}

void FlyingDie::RemapReferences(const engine::CloneMap& map) {
    map.Remap(effectAnim);
    map.Remap(blackBlockerAnim);
    map.Remap(target);
    map.Remap(numberText);
}

void FlyingDie::Update() {
    if (target == nullptr) return;
    switch (effectState) {
        case EffectState::None:
            initialDistFromTarget = Vec3::Distance(gameObject->PositionInParent(), target->PositionInParent());
            effectState = EffectState::Ready;
            break;
        case EffectState::Start:
            Fly();
            break;
        case EffectState::Ready:
        case EffectState::Halt:
        case EffectState::Go:
        case EffectState::Finish:
            break;
    }
}

void FlyingDie::Fly() {
    engine::GameObject& die = *gameObject;
    const float dt = engine::Time::deltaTime;
    const Vec3 here = flight.worldSpace ? die.WorldPosition() : die.PositionInParent();
    const Vec3 there = flight.worldSpace ? target->WorldPosition() : target->PositionInParent();
    currentDistFromTarget = Vec3::Distance(here, there);
    const Vec3 next = engine::SmoothDamp(here, there, _velocity1, smoothTime, dt);
    if (flight.worldSpace) {
        die.SetWorldPosition(next);
    } else {
        // Adds the step instead of assigning next, so any offset between localPosition and
        // PositionInParent is kept.
        die.localPosition += next - here;
    }
    // A die started before its first frame has no initial distance, so it stays large all the way.
    const bool outward = currentDistFromTarget > 0.5f * initialDistFromTarget;
    const float size = outward ? flight.largeScale : 1.0f;
    // With a starting distance of 10, the die grows while more than 5 remains and then shrinks to
    // 1. Each direction has its own velocity, so the shrinking does not inherit the speed of the
    // growth.
    die.localScale = engine::SmoothDamp(die.localScale, Vec3{size, size, size}, outward ? _velocity2 : _velocity3,
                                        smoothTime * 0.5f, dt);
    // The distance was taken before this frame's step, so Finish comes on the frame after the die
    // gets close enough.
    if (currentDistFromTarget <= kLandingDistance) effectState = EffectState::Finish;
    if (!_isOnceHitSound) {
        _isOnceHitSound = true;
        // With the default smoothTime of 0.2, a delay of 0 plays the sound at 0.2 s and a delay of
        // 0.4 at 0.6 s.
        StartTask(HitSoundAfter(smoothTime + flight.hitSoundDelay), "hit sound");
    }
}

engine::Task FlyingDie::HitSoundAfter(float seconds) {
    co_await engine::Wait(seconds);
    PlayHitSound();
}

void FlyingDie::PlayHitSound() {
    engine::Screen* screen = GetScreen();
    if (screen == nullptr || hitSoundTemplate == nullptr) return;
    engine::PlaySoundImmediately(*screen, hitSoundTemplate, Services().sound);
}

engine::Task FlyingDie::Effect() {
    if (effectAnim != nullptr) effectAnim->SetTrigger("Effect");
    co_await engine::Wait(2.0);
    effectState = EffectState::Go;
    co_await engine::NextFrame();
}
