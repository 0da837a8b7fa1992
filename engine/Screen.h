#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ScreenFactory.h"

namespace engine {

class Engine;
class Behaviour;

// The main screen: the object tree under Root(), its behaviours and their lifecycle.
class Screen {
public:
    explicit Screen(Engine* engine = nullptr);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen();

    GameObject& Root() { return *root; }
    const GameObject& Root() const { return *root; }
    Engine* GetEngine() const { return engine; }

    // Objects kept outside the tree to be copied (never drawn, updated or hit); they go with
    // the screen on reload.
    GameObject* CreateTemplate(std::string name);

    // A deep copy of templ under parent (the root when null), with references inside the copy
    // pointing into the copy. Its behaviours wake at once when the screen is live.
    GameObject* Instantiate(const GameObject& templ, GameObject* parent = nullptr);
    // Deferred to the end of the frame, so a handler may destroy its own panel.
    void Destroy(GameObject* object);
    // Destroyed once delaySeconds have passed (at the end of that frame).
    void Destroy(GameObject* object, float delaySeconds);
    // Done at the end of the frame: every object, behaviour and task goes, then the builder runs.
    void RequestReload() { reloadRequested = true; }
    bool ReloadRequested() const { return reloadRequested; }
    int reloads = 0;

    FieldRegistry& Fields() { return fields; }
    const FieldRegistry& Fields() const { return fields; }

    // Lifecycle, run by the engine.
    void Build(const ScreenBuilder& builder, Services& services);
    void RunStarts();
    void RunUpdates();
    void FlushDestroys();
    void Reload(const ScreenBuilder& builder, Services& services);
    void Teardown();
    void ApplicationQuit();
    bool Live() const { return live; }
    size_t BehaviourCount() const;
    // Calls fn on every active object in drawing order (parents before children).
    template <class Fn>
    void ForEachDrawn(Fn&& fn) const {
        WalkDrawn(*root, fn);
    }

private:
    friend class GameObject;
    friend class Behaviour;
    template <class Fn>
    static void WalkDrawn(const GameObject& o, Fn& fn) {
        if (!o.ActiveSelf()) return;
        fn(o);
        for (size_t i = 0; i < o.ChildCount(); ++i) WalkDrawn(*o.GetChild(i), fn);
    }
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    void WakeTree(GameObject& o);
    void Wake(Behaviour& b);
    void DestroyNow(GameObject* object);
    void DestroyBehaviours(GameObject& o);
    static void MarkSubtree(GameObject& o);

    Engine* engine;
    std::unique_ptr<GameObject> root;
    std::vector<std::unique_ptr<GameObject>> templates;
    std::vector<Behaviour*> behaviours;
    std::size_t vacated = 0;  // null places in behaviours, dropped by CompactBehaviours
    void CompactBehaviours();
    std::vector<Behaviour*> toStart;
    std::vector<GameObject*> toDestroy;
    struct Delayed {
        GameObject* object;
        double at;
    };
    std::vector<Delayed> delayedDestroys;
    FieldRegistry fields;
    bool live = false;
    bool tearingDown = false;
    bool reloadRequested = false;
    bool updating = false;
};

}  // namespace engine
