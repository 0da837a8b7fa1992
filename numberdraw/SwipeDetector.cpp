#include "numberdraw/SwipeDetector.h"

#include "engine/Input.h"
#include "engine/services/Log.h"

SwipeDetector::Swipe SwipeDetector::Poll(engine::Log* log) {
    // The frame's events in order: a quick stroke may press, move and release within one frame,
    // and the pointer's position at the end of it would then make it a tap.
    Swipe swipe = Swipe::None;
    for (const engine::Input::PointerEvent& event : engine::Input::FramePointerEvents()) {
        if (event.kind == engine::Input::PointerEvent::Down)
            Press(event.position);
        else if (event.kind == engine::Input::PointerEvent::Up)
            swipe = Release(event.position, log);
    }
    return swipe;
}

void SwipeDetector::Press(engine::Vec2 position) { firstPressPos = position; }

SwipeDetector::Swipe SwipeDetector::Release(engine::Vec2 position, engine::Log* log) {
    secondPressPos = position;
    engine::Vec2 stroke = secondPressPos - firstPressPos;
    float length = stroke.Length();
    currentSwipe = length > 0 ? stroke / length : engine::Vec2{};
    if (!(currentSwipe.y > -0.5f && currentSwipe.y < 0.5f)) return Swipe::None;
    Swipe swipe = currentSwipe.x < 0 ? Swipe::Left : currentSwipe.x > 0 ? Swipe::Right : Swipe::None;
    if (log && swipe != Swipe::None) log->Info(swipe == Swipe::Left ? "left swipe" : "right swipe");
    return swipe;
}
