#pragma once

#include "core/QuickData.h"
#include "engine/Behaviour.h"
#include "engine/Task.h"
#include "engine/ui/PanelSlide.h"

namespace engine {
class GameObject;
class Tween;
}  // namespace engine

namespace core {

// The shared screen helpers bound to one QuickData: panel slides between
// data.inPos and data.outPos over data.duration, and sound effects that
// respect the player's sound switch.
class QuickUtil : public engine::Behaviour {
public:
    QuickData* data = nullptr;
    // The running helper, set when its screen starts; null once it is gone.
    static inline QuickUtil* util = nullptr;

    engine::Tween& ActivePanel(engine::GameObject& panel, bool status);
    engine::Tween& ActivePanelImmediately(engine::GameObject& panel, bool status);
    // A timed task owned by this helper: waits, then slides.
    engine::TaskHandle ActivePanelAfterWait(engine::GameObject& panel, bool status, float waitTime);

    engine::GameObject* PlaySoundImmediately(const engine::GameObject* soundObject);
    engine::TaskHandle PlaySoundAfterWait(const engine::GameObject* soundObject, float waitTime);

    // The slide settings of a QuickData, for controllers that carry their own helpers.
    static engine::PanelPositions Positions(const QuickData& data);

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace core
