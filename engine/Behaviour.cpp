/*
 * Switches a component on and off, running its hooks only in a live screen and an active object,
 * and passes its timed tasks to the engine with itself as owner.
 */
#include "engine/Behaviour.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool e) {
    if (enabled == e) return;
    enabled = e;
    Screen* s = GetScreen();
    if (!s || !s->Live() || destroying || !gameObject || !gameObject->ActiveInHierarchy()) return;
    if (e) {
        if (!awoken) {
            s->Wake(*this);
        } else if (!enabledCalled) {
            // Set before the hook runs, so a SetEnabled(false) made inside OnEnable still gets its
            // OnDisable.
            enabledCalled = true;
            OnEnable();
            if (!started) s->toStart.push_back(this);
        }
    } else if (enabledCalled) {
        enabledCalled = false;
        OnDisable();
    }
}

bool Behaviour::IsActiveAndEnabled() const { return enabled && gameObject && gameObject->ActiveInHierarchy(); }

Screen* Behaviour::GetScreen() const { return gameObject ? gameObject->GetScreen() : nullptr; }

Engine* Behaviour::GetEngine() const {
    Screen* s = GetScreen();
    return s ? s->GetEngine() : nullptr;
}

engine::Services& Behaviour::Services() const {
    Engine* e = GetEngine();
    // Outside a screen the current engine stands in, so one must exist.
    if (!e) e = Engine::Current();
    return e->services;
}

TaskHandle Behaviour::StartTask(Task task, std::string name) {
    Engine* e = GetEngine();
    Screen* s = GetScreen();
    // An empty handle, not an error, is the answer once the object or its screen is going away.
    if (!e || !s || destroying || s->tearingDown) return {};
    return e->Tasks().Start(std::move(task), this, std::move(name));
}

void Behaviour::StopTask(TaskHandle& handle) { handle.Stop(); }

void Behaviour::StopAllTasks() {
    if (Engine* e = GetEngine()) e->Tasks().CancelOwner(this);
}

}  // namespace engine
