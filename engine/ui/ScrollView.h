#pragma once

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// Scrolls `content` inside this object's rectangle (the viewport). The normalised position is
// (0..1, 0..1): x 0 shows the left end, y 1 the top. Content is laid out from its top left.
class ScrollView : public PointerHandler {
public:
    ScrollView() = default;
    ScrollView(const ScrollView& o)
        : PointerHandler(o),
          content(o.content),
          horizontal(o.horizontal),
          vertical(o.vertical),
          inertia(o.inertia),
          decelerationRate(o.decelerationRate),
          snapStep(o.snapStep),
          wheelStep(o.wheelStep),
          position(o.position) {}
    VANDREL_CLONEABLE(ScrollView)

    GameObject* content = nullptr;
    bool horizontal = false;
    bool vertical = true;
    // A released drag carries on at the finger's speed, slowing down.
    bool inertia = false;
    // The share of its speed a flick keeps after a second.
    float decelerationRate = 0.135f;
    // Content units between resting places (a strip's cell): a wheel notch moves one, and a drag
    // or flick that ends comes to rest on the nearest. 0: it rests wherever it stops.
    float snapStep = 0;
    // Content units a wheel notch scrolls when there are no resting places.
    float wheelStep = 120;
    Event<Vec2> onValueChanged;

    Vec2 NormalizedPosition() const { return position; }
    // Clamped to 0..1; moves the content at once and fires onValueChanged when it changes. Ends any
    // flick or settling in progress: the caller has taken over.
    void SetNormalizedPosition(Vec2 p);
    void SetNormalizedPositionWithoutNotify(Vec2 p);
    // A drag by delta reference units (the content follows the finger).
    void Drag(Vec2 delta);
    // Wheel notches of one frame (y positive away from the player). A view that scrolls only
    // sideways takes the vertical wheel too: a mouse without a tilt wheel can still move it.
    void Wheel(Vec2 notches);
    // A finger comes down on it (a moving strip stops under it) and lifts again.
    void PointerPressed();
    void PointerReleased();
    // Moving on its own: a flick carrying on or settling on a resting place.
    bool Moving() const { return velocity != Vec2{} || settling; }

    // Drags reach it through what it holds; its own area catches presses only with a picture.
    bool TakesPointer() const override { return false; }

    void Awake() override { ApplyToContent(); }
    void Update() override;
    void OnDisable() override { StopMovement(); }
    void RemapReferences(const CloneMap& map) override { map.Remap(content); }

private:
    void ApplyToContent();
    Vec2 ScrollRange() const;
    void Move(Vec2 p);
    void StopMovement();
    // The resting place nearest to the content offset `offset` along an axis of `range` units.
    float NearestRest(float offset, float range) const;
    void SettleAt(Vec2 offset);
    Vec2 Offset() const;

    Vec2 position{0, 1};
    bool held = false;
    bool released = false;
    Vec2 frameDrag;
    Vec2 velocity;  // content units a second, as the content moves
    bool settling = false;
    Vec2 settleTarget;  // content offset
    float settleRate = 12;
};

}  // namespace engine
