#include "numberdraw/SwipeDetector.h"

#include "engine/Input.h"
#include "engine/services/Log.h"

SwipeDetector::Swipe SwipeDetector::Poll(engine::Log* log) {
  if (engine::Input::GetMouseButtonDown(0))
    Press(engine::Input::MousePosition());
  if (engine::Input::GetMouseButtonUp(0))
    return Release(engine::Input::MousePosition(), log);
  return Swipe::None;
}

void SwipeDetector::Press(engine::Vec2 position) { firstPressPos = position; }

SwipeDetector::Swipe SwipeDetector::Release(engine::Vec2 position, engine::Log* log) {
  secondPressPos = position;
  engine::Vec2 stroke = secondPressPos - firstPressPos;
  float length = stroke.Length();
  currentSwipe = length > 0 ? stroke / length : engine::Vec2{};
  if (!(currentSwipe.y > -0.5f && currentSwipe.y < 0.5f))
    return Swipe::None;
  Swipe swipe = currentSwipe.x < 0 ? Swipe::Left : currentSwipe.x > 0 ? Swipe::Right : Swipe::None;
  if (log && swipe != Swipe::None)
    log->Info(swipe == Swipe::Left ? "left swipe" : "right swipe");
  return swipe;
}
