#include "screens/ListSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Time.h"

namespace screens {

void ListSnap::StepTo(int item) {
    if (list == nullptr || itemCount < 2) return;
    const int clamped = std::clamp(item, 0, itemCount - 1);
    const float step = 1.0f / static_cast<float>(itemCount - 1);
    list->SetNormalizedPosition(engine::Vec2{list->NormalizedPosition().x, 1.0f - static_cast<float>(clamped) * step});
}

int ListSnap::ItemOnLine() const {
    if (list == nullptr || itemCount < 2) return 0;
    const float step = 1.0f / static_cast<float>(itemCount - 1);
    return static_cast<int>(std::lround((1.0f - list->NormalizedPosition().y) / step));
}

void ListSnap::Update() {
    if (list == nullptr || itemCount < 2) return;
    // The arrows step one item at a time while the list is shown (the first item is at the top).
    if (engine::Input::GetKeyDown(engine::Key::Up) || engine::Input::GetKeyDown(engine::Key::Down)) {
        StepTo(ItemOnLine() + (engine::Input::GetKeyDown(engine::Key::Down) ? 1 : -1));
        return;
    }
    if (engine::Input::GetMouseButton(0)) return;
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
