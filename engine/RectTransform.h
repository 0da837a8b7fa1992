#pragma once

#include "engine/Math.h"

namespace engine {

class GameObject;

// The layout rectangle of a screen object, relative to its parent's rectangle.
// Anchors are fractions of the parent's rectangle; the pivot is a fraction of this rectangle;
// anchoredPosition places the pivot relative to the anchor point; sizeDelta is the size beyond
// the anchors' span. All values are in reference units (the root is 1080 x 1920).
class RectTransform {
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    explicit RectTransform(GameObject* owner_) : owner(owner_) {}
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;
    // Copies the layout values only; the rectangle stays with its own object.
    void CopyLayoutFrom(const RectTransform& o);

    // Corner offsets from the anchors: lower left and upper right.
    Vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Fill the parent: anchors at the corners, zero offsets.
    void Stretch();
    // Anchor at one point of the parent with a fixed size.
    void Place(Vec2 anchor, Vec2 position, Vec2 size);

    // Size in this object's own (unscaled) units.
    Vec2 LocalSize() const;
    // The resolved rectangle on the reference screen, ancestors' scales and positions applied.
    Rect ScreenRect() const;
    // Where the pivot lands on the reference screen.
    Vec2 ScreenPivot() const;
    GameObject& Owner() const { return *owner; }

private:
    friend class GameObject;
    GameObject* owner;
};

}  // namespace engine
