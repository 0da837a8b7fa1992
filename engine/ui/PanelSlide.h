#pragma once

#include "engine/Math.h"
#include "engine/Task.h"

namespace engine {

class GameObject;
class RectTransform;
class Tween;

// Panels slide between a shown and a hidden anchored position.
struct PanelPositions {
    Vec2 inPos;
    Vec2 outPos;
    float duration = 0;
};

// Tweens the panel's anchored position to inPos (status) or outPos over duration, without
// snapping, with the default easing.
Tween& ActivePanel(RectTransform& panel, bool status, const PanelPositions& positions);
// The same with a duration of 0: the panel is there at once.
Tween& ActivePanelImmediately(RectTransform& panel, bool status, const PanelPositions& positions);
// A timed task: waits waitTime seconds, then ActivePanel.
Task ActivePanelAfterWait(RectTransform& panel, bool status, float waitTime, PanelPositions positions);

Tween& ActivePanel(GameObject& panel, bool status, const PanelPositions& positions);
Tween& ActivePanelImmediately(GameObject& panel, bool status, const PanelPositions& positions);
Task ActivePanelAfterWait(GameObject& panel, bool status, float waitTime, PanelPositions positions);

}  // namespace engine
