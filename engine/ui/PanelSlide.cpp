/*
 * Starts anchored-position tweens that slide UI panels in or out. The RectTransform overloads do
 * the work and the GameObject ones forward to them with panel.rect; the immediate and delayed
 * forms both end in the plain ActivePanel.
 */
#include "engine/ui/PanelSlide.h"

#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace engine {

Tween& ActivePanel(RectTransform& panel, bool status, const PanelPositions& positions) {
    return Tweens::AnchorPos(panel, status ? positions.inPos : positions.outPos, positions.duration).SetSnapping(false);
}

Tween& ActivePanelImmediately(RectTransform& panel, bool status, const PanelPositions& positions) {
    // A copy, so that zeroing the duration leaves the caller's positions untouched.
    PanelPositions now = positions;
    now.duration = 0;
    return ActivePanel(panel, status, now);
}

// The coroutine outlives the call, so positions is taken by value; panel stays a reference and
// must still exist after waitTime.
Task ActivePanelAfterWait(RectTransform& panel, bool status, float waitTime, PanelPositions positions) {
    co_await Wait(waitTime);
    ActivePanel(panel, status, positions);
}

Tween& ActivePanel(GameObject& panel, bool status, const PanelPositions& positions) {
    return ActivePanel(panel.rect, status, positions);
}

Tween& ActivePanelImmediately(GameObject& panel, bool status, const PanelPositions& positions) {
    return ActivePanelImmediately(panel.rect, status, positions);
}

Task ActivePanelAfterWait(GameObject& panel, bool status, float waitTime, PanelPositions positions) {
    return ActivePanelAfterWait(panel.rect, status, waitTime, positions);
}

}  // namespace engine
