#pragma once

#include "engine/RectTransform.h"

namespace core {

// Edge insets of a layout rectangle, each positive inwards: a right inset of 10 pulls the right
// edge 10 units in. Left and bottom live in the lower-left corner offset, right and top (negated)
// in the upper-right one.
struct LayoutRectExtensions {
    static void SetLeft(engine::RectTransform& rect, float left) { rect.SetOffsetMin({left, rect.OffsetMin().y}); }
    static void SetRight(engine::RectTransform& rect, float right) { rect.SetOffsetMax({-right, rect.OffsetMax().y}); }
    static void SetTop(engine::RectTransform& rect, float top) { rect.SetOffsetMax({rect.OffsetMax().x, -top}); }
    static void SetBottom(engine::RectTransform& rect, float bottom) {
        rect.SetOffsetMin({rect.OffsetMin().x, bottom});
    }
    static float GetLeft(const engine::RectTransform& rect) { return rect.OffsetMin().x; }
    static float GetRight(const engine::RectTransform& rect) { return -rect.OffsetMax().x; }
    static float GetTop(const engine::RectTransform& rect) { return -rect.OffsetMax().y; }
    static float GetBottom(const engine::RectTransform& rect) { return rect.OffsetMin().y; }
};

}  // namespace core
