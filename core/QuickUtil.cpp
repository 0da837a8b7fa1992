/*
 * Binds the engine's panel-slide and sound helpers to one QuickData and to the screen this
 * behaviour belongs to. Panel calls pass data through Need and Positions before reaching the
 * engine function, so data has to be set before the first slide. The delayed variants hand the
 * engine's task to StartTask, and the sound calls do nothing when there is no screen.
 */
#include "core/QuickUtil.h"

#include <stdexcept>

#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/SoundPlayer.h"

namespace core {

engine::PanelPositions QuickUtil::Positions(const QuickData& d) {
    return engine::PanelPositions{d.inPos, d.outPos, d.duration};
}

namespace {
const QuickData& Need(const QuickData* d) {
    if (!d) throw std::logic_error("QuickUtil used before its data was set");
    return *d;
}
}  // namespace

engine::Tween& QuickUtil::ActivePanel(engine::GameObject& panel, bool status) {
    return engine::ActivePanel(panel, status, Positions(Need(data)));
}

engine::Tween& QuickUtil::ActivePanelImmediately(engine::GameObject& panel, bool status) {
    return engine::ActivePanelImmediately(panel, status, Positions(Need(data)));
}

engine::TaskHandle QuickUtil::ActivePanelAfterWait(engine::GameObject& panel, bool status, float waitTime) {
    // The slide settings are read when the call is made, so unset data throws here and not after
    // the wait.
    return StartTask(engine::ActivePanelAfterWait(panel, status, waitTime, Positions(Need(data))),
                     "ActivePanelAfterWait");
}

engine::GameObject* QuickUtil::PlaySoundImmediately(const engine::GameObject* soundObject) {
    engine::Screen* screen = GetScreen();
    if (!screen) return nullptr;
    return engine::PlaySoundImmediately(*screen, soundObject, Services().sound);
}

engine::TaskHandle QuickUtil::PlaySoundAfterWait(const engine::GameObject* soundObject, float waitTime) {
    engine::Screen* screen = GetScreen();
    if (!screen) return {};
    return StartTask(engine::PlaySoundAfterWait(*screen, soundObject, waitTime, Services().sound),
                     "PlaySoundAfterWait");
}

void QuickUtil::Awake() { util = this; }

void QuickUtil::OnDestroy() {
    // Leaves the pointer alone when another helper's Awake has already claimed it.
    if (util == this) util = nullptr;
}

}  // namespace core
