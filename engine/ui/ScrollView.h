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
        : PointerHandler(o), content(o.content), horizontal(o.horizontal), vertical(o.vertical), position(o.position) {}
    VANDREL_CLONEABLE(ScrollView)

    GameObject* content = nullptr;
    bool horizontal = false;
    bool vertical = true;
    Event<Vec2> onValueChanged;

    Vec2 NormalizedPosition() const { return position; }
    // Clamped to 0..1; moves the content at once and fires onValueChanged when it changes.
    void SetNormalizedPosition(Vec2 p);
    void SetNormalizedPositionWithoutNotify(Vec2 p);
    // A drag by delta reference units (the content follows the finger).
    void Drag(Vec2 delta);

    // Drags reach it through what it holds; its own area catches presses only with a picture.
    bool TakesPointer() const override { return false; }

    void Awake() override { ApplyToContent(); }
    void RemapReferences(const CloneMap& map) override { map.Remap(content); }

private:
    void ApplyToContent();
    Vec2 ScrollRange() const;
    Vec2 position{0, 1};
};

}  // namespace engine
