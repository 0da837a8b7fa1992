#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

namespace {
// Below this speed (units a second) a release is a stop, not a flick.
constexpr float kFlickSpeed = 300;
// A flick's own speed ends below this; a slow settle still covers this much a second.
constexpr float kStopSpeed = 10;
constexpr float kSettleMinSpeed = 90;
// How fast a release that was no flick, and a wheel notch, reach their resting place (1/s).
constexpr float kSettleRate = 12;
}  // namespace

Vec2 ScrollView::ScrollRange() const {
    if (!content || !gameObject) return {0, 0};
    const Vec2 viewport = gameObject->rect.LocalSize();
    const Vec2 size = content->rect.LocalSize();
    // Content smaller than the viewport gives 0, so it stays put. Content 1000 high in a viewport
    // of 400 gives 600, and position y 0.25 then puts it at 0.75 * 600 = 450.
    return {std::max(0.0f, size.x - viewport.x), std::max(0.0f, size.y - viewport.y)};
}

// The content hangs from the viewport's top left: x 0 shows its left end, y 1 its top.
void ScrollView::ApplyToContent() {
    if (!content) return;
    const Vec2 range = ScrollRange();
    if (horizontal) content->rect.anchoredPosition.x = -position.x * range.x;
    if (vertical) content->rect.anchoredPosition.y = (1 - position.y) * range.y;
}

void ScrollView::SetNormalizedPositionWithoutNotify(Vec2 p) {
    position = Vec2{std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
    ApplyToContent();
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
    StopMovement();
    Move(p);
}

void ScrollView::Move(Vec2 p) {
    const Vec2 before = position;
    SetNormalizedPositionWithoutNotify(p);
    if (position != before) onValueChanged.Invoke(position);
}

void ScrollView::StopMovement() {
    velocity = {};
    settling = false;
}

void ScrollView::Drag(Vec2 delta) {
    if (!IsInteractable()) return;
    if (held) frameDrag = frameDrag + delta;
    const Vec2 range = ScrollRange();
    Vec2 p = position;
    if (horizontal && range.x > 0) p.x -= delta.x / range.x;
    if (vertical && range.y > 0) p.y -= delta.y / range.y;
    Move(p);
}

// Offsets are content units from the left end and from the top.
Vec2 ScrollView::Offset() const {
    const Vec2 range = ScrollRange();
    return {position.x * range.x, (1 - position.y) * range.y};
}

float ScrollView::NearestRest(float offset, float range) const {
    if (snapStep <= 0) return offset;
    const float below = std::clamp(std::floor(offset / snapStep) * snapStep, 0.0f, range);
    // The far end is a resting place too, or the last cells could never be shown whole.
    const float above = std::min(below + snapStep, range);
    return offset - below <= above - offset ? below : above;
}

void ScrollView::SettleAt(Vec2 offset) {
    const Vec2 range = ScrollRange();
    settleTarget = Vec2{std::clamp(offset.x, 0.0f, range.x), std::clamp(offset.y, 0.0f, range.y)};
    settling = true;
}

void ScrollView::Wheel(Vec2 notches) {
    if (!IsInteractable()) return;
    if (horizontal && !vertical && notches.x == 0) notches.x = -notches.y;
    if (snapStep <= 0) {
        Drag(Vec2{-notches.x * wheelStep, -notches.y * wheelStep});
        return;
    }
    // Notches that come before the last has landed count from where that one is going.
    const Vec2 range = ScrollRange();
    const Vec2 from =
        settling ? settleTarget : Vec2{NearestRest(Offset().x, range.x), NearestRest(Offset().y, range.y)};
    velocity = {};
    SettleAt(
        Vec2{horizontal ? from.x + notches.x * snapStep : from.x, vertical ? from.y - notches.y * snapStep : from.y});
    settleRate = kSettleRate;
}

void ScrollView::PointerPressed() {
    if (!IsInteractable()) return;
    StopMovement();
    held = true;
    released = false;
    frameDrag = {};
}

void ScrollView::PointerReleased() {
    if (held) released = true;
}

void ScrollView::Update() {
    const float dt = Time::deltaTime;
    if (held) {
        // The finger's speed, smoothed over the last few frames; a finger held still brings it down.
        if (dt > 0) velocity = velocity + (frameDrag * (1 / dt) - velocity) * std::min(1.0f, dt * 10);
        frameDrag = {};
        if (!released) return;
        held = released = false;
        if (!inertia || velocity.Length() < kFlickSpeed) velocity = {};
        if (snapStep <= 0) return;
        const Vec2 range = ScrollRange();
        // A flick ends where its slowing speed would take it, moved to the nearest resting place.
        const float k = -std::log(std::clamp(decelerationRate, 0.001f, 0.999f));
        const Vec2 coast{-velocity.x / k, velocity.y / k};
        const Vec2 at = Offset() + coast;
        settleRate = velocity == Vec2{} ? kSettleRate : k;
        velocity = {};
        SettleAt(Vec2{NearestRest(at.x, range.x), NearestRest(at.y, range.y)});
        return;
    }
    if (velocity != Vec2{}) {
        const Vec2 before = position;
        const Vec2 range = ScrollRange();
        Vec2 p = position;
        if (horizontal && range.x > 0) p.x -= velocity.x * dt / range.x;
        if (vertical && range.y > 0) p.y -= velocity.y * dt / range.y;
        Move(p);
        // An end stops the flick on that axis.
        if (position.x == before.x) velocity.x = 0;
        if (position.y == before.y) velocity.y = 0;
        velocity = velocity * std::pow(decelerationRate, dt);
        if (velocity.Length() < kStopSpeed) velocity = {};
        return;
    }
    if (!settling) return;
    const Vec2 range = ScrollRange();
    const Vec2 at = Offset();
    const Vec2 gap = settleTarget - at;
    const float distance = gap.Length();
    const float eased = distance * (1 - std::exp(-settleRate * dt));
    const float step = std::min(distance, std::max(eased, kSettleMinSpeed * dt));
    Vec2 next = settleTarget;
    if (step < distance)
        next = at + gap * (step / distance);
    else
        settling = false;
    Move(Vec2{range.x > 0 ? next.x / range.x : position.x, range.y > 0 ? 1 - next.y / range.y : position.y});
}

}  // namespace engine
