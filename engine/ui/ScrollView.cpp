/*
 * Turns a normalised scroll position into the content's anchored offset. Drags and position
 * changes go through SetNormalizedPositionWithoutNotify, which clamps, stores and then moves the
 * content by a share of the overflow that ScrollRange measures.
 */
#include "engine/ui/ScrollView.h"

#include "engine/GameObject.h"

namespace engine {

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
    const Vec2 before = position;
    SetNormalizedPositionWithoutNotify(p);
    // Compares the clamped value, so pushing further past an end fires nothing.
    if (position != before) onValueChanged.Invoke(position);
}

void ScrollView::Drag(Vec2 delta) {
    if (!IsInteractable()) return;
    const Vec2 range = ScrollRange();
    Vec2 p = position;
    // The range test also avoids dividing by zero. With a range of 600, a delta y of 60 takes y
    // from 1 to 0.9, which moves the content by the same 60.
    if (horizontal && range.x > 0) p.x -= delta.x / range.x;
    if (vertical && range.y > 0) p.y -= delta.y / range.y;
    SetNormalizedPosition(p);
}

}  // namespace engine
