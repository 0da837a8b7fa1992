#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;
class RectTransform;

enum class LoopType { Restart, Yoyo };
enum class Ease { Linear, OutQuad, InQuad, InOutQuad };

// A running change of one value over time. A new tween of the same value on the same object
// replaces the running one, so the last slide asked for wins.
class Tween {
public:
    Tween& SetSnapping(bool s) {
        snapping = s;
        return *this;
    }
    Tween& SetEase(Ease e) {
        ease = e;
        return *this;
    }
    // n full runs; -1 for ever.
    Tween& SetLoops(int n, LoopType type = LoopType::Restart) {
        loops = n;
        loopType = type;
        return *this;
    }
    // Values in this many steps a second instead of every frame (0: every frame): a slow loop
    // that draws the eye looks the same at a fraction of the frames. The end comes on time.
    Tween& SetStepsPerSecond(float steps) {
        stepsPerSecond = steps;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete = std::move(fn);
        return *this;
    }
    // Stops without calling the completion.
    void Kill() { killed = true; }
    bool Active() const { return !killed && !completed; }
    float Duration() const { return duration; }

    // The default easing of the facility: quick start, soft landing.
    static constexpr Ease kDefaultEase = Ease::OutQuad;

private:
    friend class TweenManager;
    enum class Property { AnchorPos, Scale, Float };
    GameObject* target = nullptr;
    Property property = Property::Float;
    Vec3 from, to;
    std::function<void(float)> setter;
    float duration = 0;
    double startTime = 0;
    Ease ease = kDefaultEase;
    bool snapping = false;
    float stepsPerSecond = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    std::function<void()> onComplete;
    bool killed = false;
    bool completed = false;
    bool captured = false;
};

// The running tweens of one engine, advanced once a frame after the timed tasks.
class TweenManager {
public:
    Tween& AnchorPos(RectTransform& rect, Vec2 to, float duration);
    Tween& Scale(GameObject& object, Vec3 to, float duration);
    Tween& Float(GameObject* owner, float from, float to, float duration, std::function<void(float)> setter);
    void Update(double now);
    void KillFor(const GameObject* object);
    void KillAll();
    size_t Count() const;

private:
    Tween& Add(std::unique_ptr<Tween> t);
    void Apply(Tween& t, float fraction);
    std::vector<std::unique_ptr<Tween>> tweens;
    double now = 0;
};

// The current engine's tweens.
struct Tweens {
    static Tween& AnchorPos(RectTransform& rect, Vec2 to, float duration);
    static Tween& Scale(GameObject& object, Vec3 to, float duration);
    static Tween& Float(GameObject* owner, float from, float to, float duration, std::function<void(float)> setter);
    static void Kill(GameObject& object);
};

float Evaluate(Ease ease, float t);

}  // namespace engine
