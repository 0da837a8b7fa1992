/*
 * Moves object values and caller-supplied floats from a start to an end over time. The static
 * Tweens calls forward to the current engine's TweenManager, whose builders fill a Tween and pass
 * it to Add. Update then turns elapsed time into a fraction for each live tween, and Apply eases
 * that and writes the value. Kills and completions set flags, and Update erases the flagged tweens
 * at its end.
 */
#include "engine/Tween.h"

#include <cmath>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

// Both halves of InOutQuad meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

Tween& TweenManager::Add(std::unique_ptr<Tween> t) {
    // Float tweens are exempt because one owner may run several with different setters.
    if (t->target && t->property != Tween::Property::Float) {
        for (auto& o : tweens) {
            if (o->target == t->target && o->property == t->property) o->killed = true;
        }
    }
    // Update subtracts this from the time it is given, so both must come from the same clock.
    t->startTime = Time::time;
    tweens.push_back(std::move(t));
    Tween& added = *tweens.back();
    // A zero-length tween is there at once; its completion still runs in the tween phase.
    if (added.duration <= 0) Apply(added, 1);
    // The reference holds until the Update that erases the tween once it is finished or killed.
    return added;
}

Tween& TweenManager::AnchorPos(RectTransform& rect, Vec2 to, float duration) {
    auto t = std::make_unique<Tween>();
    t->target = &rect.Owner();
    t->property = Tween::Property::AnchorPos;
    t->from = rect.anchoredPosition;
    t->to = to;
    t->duration = duration;
    return Add(std::move(t));
}

Tween& TweenManager::Scale(GameObject& object, Vec3 to, float duration) {
    auto t = std::make_unique<Tween>();
    t->target = &object;
    t->property = Tween::Property::Scale;
    t->from = object.localScale;
    t->to = to;
    t->duration = duration;
    return Add(std::move(t));
}

Tween& TweenManager::Float(GameObject* owner, float from, float to, float duration, std::function<void(float)> setter) {
    auto t = std::make_unique<Tween>();
    t->target = owner;
    t->property = Tween::Property::Float;
    t->from = Vec3{from, 0, 0};
    t->to = Vec3{to, 0, 0};
    t->duration = duration;
    t->setter = std::move(setter);
    return Add(std::move(t));
}

void TweenManager::Apply(Tween& t, float fraction) {
    Vec3 v;
    if (fraction >= 1) {
        v = t.to;  // exact, not a + (b - a)
    } else if (fraction <= 0) {
        v = t.from;
    } else {
        const float e = Evaluate(t.ease, fraction);
        v = Vec3{LerpUnclamped(t.from.x, t.to.x, e), LerpUnclamped(t.from.y, t.to.y, e),
                 LerpUnclamped(t.from.z, t.to.z, e)};
    }
    // Rounding comes after easing, so the value moves in whole units.
    if (t.snapping) v = Vec3{std::round(v.x), std::round(v.y), std::round(v.z)};
    switch (t.property) {
        case Tween::Property::AnchorPos:
            t.target->rect.anchoredPosition = v.XY();
            break;
        case Tween::Property::Scale:
            t.target->localScale = v;
            break;
        case Tween::Property::Float:
            if (t.setter) t.setter(v.x);
            break;
    }
}

void TweenManager::Update(double time) {
    now = time;
    // Callbacks may add tweens during the loop. The count taken here leaves those for the next
    // Update, and the heap-held Tween stays put if the vector grows.
    const size_t n = tweens.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* t = tweens[i].get();
        if (t->killed || t->completed) continue;
        double elapsed = now - t->startTime;
        // The last moment skips the stepping below, so a tween of 0.25 s at 10 steps a second ends
        // at 0.25 and not at 0.3.
        const bool ending = t->loops >= 0 && elapsed + 1e-6 >= t->duration * std::max(1, t->loops);
        if (t->stepsPerSecond > 0 && !ending) {
            // Rounds down to a step: at 10 steps a second, 0.37 s counts as 0.3 s.
            elapsed = std::floor(elapsed * t->stepsPerSecond + 1e-6) / t->stepsPerSecond;
        }
        bool finished = false;
        if (t->duration <= 0) {
            Apply(*t, 1);
            finished = true;
        } else {
            const double runs = elapsed / t->duration + 1e-6;
            const int run = static_cast<int>(std::floor(runs));
            if (t->loops >= 0 && run >= std::max(1, t->loops)) {
                const int last = std::max(1, t->loops) - 1;
                // Yoyo runs with an odd index go backwards, so two loops end on run 1, back at the
                // start value.
                const bool backwards = t->loopType == LoopType::Yoyo && (last % 2 == 1);
                Apply(*t, backwards ? 0.0f : 1.0f);
                finished = true;
            } else {
                float f = static_cast<float>(elapsed / t->duration - run);
                // With a duration of 0.5 s, 0.6 s is run 1 with f = 0.2, which Yoyo turns into
                // 0.8.
                if (t->loopType == LoopType::Yoyo && run % 2 == 1) f = 1 - f;
                Apply(*t, f);
            }
        }
        if (finished) {
            // Set before the callback, which therefore already sees the tween as inactive.
            t->completed = true;
            if (auto fn = std::move(t->onComplete)) fn();
        }
    }
    std::erase_if(tweens, [](const std::unique_ptr<Tween>& t) { return t->killed || t->completed; });
}

void TweenManager::KillFor(const GameObject* object) {
    // Only marks them, so a callback can call this while Update walks the list.
    for (auto& t : tweens) {
        if (t->target == object) t->killed = true;
    }
}

void TweenManager::KillAll() {
    for (auto& t : tweens) t->killed = true;
}

size_t TweenManager::Count() const {
    size_t c = 0;
    for (auto& t : tweens) c += t->Active() ? 1 : 0;
    return c;
}

namespace {
TweenManager& CurrentTweens() {
    Engine* e = Engine::Current();
    if (!e) throw std::logic_error("Tweens: no engine is running");
    return e->TweenSet();
}
}  // namespace

Tween& Tweens::AnchorPos(RectTransform& rect, Vec2 to, float duration) {
    return CurrentTweens().AnchorPos(rect, to, duration);
}
Tween& Tweens::Scale(GameObject& object, Vec3 to, float duration) {
    return CurrentTweens().Scale(object, to, duration);
}
Tween& Tweens::Float(GameObject* owner, float from, float to, float duration, std::function<void(float)> setter) {
    return CurrentTweens().Float(owner, from, to, duration, std::move(setter));
}
void Tweens::Kill(GameObject& object) { CurrentTweens().KillFor(&object); }

}  // namespace engine
