/*
 * Turns anchors, pivot and offsets into sizes and screen rectangles. Sizes are worked out on each
 * call by walking up the parents, while position and scale come from the owner's world values.
 */
#include "engine/RectTransform.h"

#include "engine/GameObject.h"

namespace engine {

void RectTransform::CopyLayoutFrom(const RectTransform& o) {
    anchorMin = o.anchorMin;
    anchorMax = o.anchorMax;
    pivot = o.pivot;
    anchoredPosition = o.anchoredPosition;
    sizeDelta = o.sizeDelta;
}

// Moving one corner keeps the other where it is.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 offset = v - OffsetMin();
    sizeDelta -= offset;
    // With pivot 0.5, an offset of 10 takes 10 off the size and moves the pivot by 5, so the upper
    // right corner stays put.
    anchoredPosition += offset * (Vec2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 offset = v - OffsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchor;
    anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

Vec2 RectTransform::LocalSize() const {
    const GameObject* parent = owner->Parent();
    if (!parent) return {kReferenceWidth, kReferenceHeight};
    const Vec2 parentSize = parent->rect.LocalSize();
    // Anchors 0 to 1 under a parent 1080 wide with sizeDelta -40 give 1040; equal anchors leave
    // sizeDelta alone.
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

Vec2 RectTransform::ScreenPivot() const { return owner->WorldPosition().XY(); }

Rect RectTransform::ScreenRect() const {
    const Vec2 p = owner->WorldPosition().XY();
    const Vec3 s3 = owner->WorldScale();
    const Vec2 s{s3.x, s3.y};
    const Vec2 size = LocalSize();
    const Vec2 pv = owner->Parent() ? pivot : Vec2{0.5f, 0.5f};
    Vec2 a = p - s * (size * pv);
    Vec2 b = a + s * size;
    // A negative scale swaps the corners, and Rect::Contains needs min below max.
    return Rect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace engine
