#pragma once

#include <cstddef>
#include <string>

#include "engine/Component.h"
#include "engine/Task.h"

namespace engine {

class Engine;
class Screen;
struct Services;

// A component with a lifecycle, driven by its screen:
//   Awake      when its object is first active in a live screen (after the builder has run)
//   OnEnable   each time it becomes enabled and active in the hierarchy
//   Start      before its first Update, at the start of the next frame's update phase
//   Update     every frame while enabled and active
//   OnDisable  when it stops being enabled and active (also before OnDestroy)
//   OnDestroy  when its object is destroyed or the screen reloads; its tasks are gone by then
//   OnApplicationQuit  once, when the application ends
class Behaviour : public Component {
public:
    Behaviour() = default;
    // A copy starts a fresh lifecycle and owns no tasks.
    Behaviour(const Behaviour& o) : Component(o), enabled(o.enabled) {}
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    bool Enabled() const { return enabled; }
    void SetEnabled(bool e);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Starts a timed task owned by this behaviour; it runs at once until its first wait.
    // Refused (empty handle) while the behaviour is not in a live screen or is being destroyed.
    TaskHandle StartTask(Task task, std::string name = {});
    void StopTask(TaskHandle& handle);
    void StopAllTasks();

    Screen* GetScreen() const;
    Engine* GetEngine() const;
    // The application's services (never null while in a live screen).
    engine::Services& Services() const;

private:
    friend class Screen;
    friend class GameObject;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool destroying = false;
    std::size_t screenSlot = 0;  // its place in the screen's list, so leaving it is O(1)
};

}  // namespace engine
