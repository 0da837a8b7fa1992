#include "screens/ListSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Time.h"

namespace screens {

void ListSnap::Update() {
  if (list == nullptr || itemCount < 2 || engine::Input::GetMouseButton(0)) return;
  const engine::Vec2 position = list->NormalizedPosition();
  const float step = 1.0f / static_cast<float>(itemCount - 1);
  const float target = std::round(position.y / step) * step;
  const float gap = target - position.y;
  if (gap == 0.0f) return;
  // Close enough: land exactly, so the item's centre meets the marker.
  const float move = std::abs(gap) < 0.001f ? gap : gap * std::min(1.0f, speed * engine::Time::deltaTime);
  list->SetNormalizedPosition(engine::Vec2{position.x, position.y + move});
}

}  // namespace screens
