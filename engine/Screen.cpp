/*
 * Owns the object tree and drives its behaviours through waking, starting, updating and
 * destruction. Build wakes the finished tree, which fills toStart for RunStarts, and RunUpdates
 * then calls only behaviours that have started. Removal takes two steps: Destroy marks and queues
 * an object, and FlushDestroys runs its handlers and frees it. The lists hold plain pointers into
 * the tree, so whatever is freed must first leave them.
 */
#include "engine/Screen.h"

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/services/Log.h"

namespace engine {

Screen::Screen(Engine* engine_) : engine(engine_), root(std::make_unique<GameObject>("Root")) {
    root->screen = this;
    root->rect.Stretch();
}

Screen::~Screen() { Teardown(); }

GameObject* Screen::CreateTemplate(std::string name) {
    templates.push_back(std::make_unique<GameObject>(std::move(name)));
    return templates.back().get();
}

GameObject* Screen::Instantiate(const GameObject& templ, GameObject* parent) {
    // Handlers that run during teardown get null, so they cannot add to a tree that is being
    // freed.
    if (tearingDown) return nullptr;
    CloneMap map;
    std::unique_ptr<GameObject> copy = templ.CloneTree(map);
    return (parent ? parent : root.get())->AdoptChild(std::move(copy));
}

void Screen::Destroy(GameObject* object) {
    // The pendingDestroy test keeps an object from being queued twice; the root goes only through
    // Teardown.
    if (!object || object->pendingDestroy || object == root.get() || object->screen != this || tearingDown) return;
    object->pendingDestroy = true;
    toDestroy.push_back(object);
}

void Screen::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object == root.get() || object->screen != this || tearingDown) return;
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    // The object is not marked yet, so it keeps running until its time and may still be destroyed
    // sooner by another call.
    delayedDestroys.push_back(Delayed{object, Time::time + delaySeconds});
}

void Screen::Register(Behaviour* b) {
    b->screenSlot = behaviours.size();
    behaviours.push_back(b);
}

// Drops the emptied places in one pass and renumbers the rest: a list of a thousand rows leaves
// tens of thousands of behaviours at once, and a scan per behaviour would be quadratic.
void Screen::CompactBehaviours() {
    if (vacated == 0) return;
    // The survivors keep their order, so the order of updates does not change.
    std::erase(behaviours, nullptr);
    for (size_t i = 0; i < behaviours.size(); ++i) behaviours[i]->screenSlot = i;
    vacated = 0;
}

void Screen::Unregister(Behaviour* b) {
    if (b->screenSlot < behaviours.size() && behaviours[b->screenSlot] == b) {
        // Emptied rather than erased, so the slots of the others and the index of a running update
        // loop stay valid.
        behaviours[b->screenSlot] = nullptr;
        ++vacated;
    }
    for (auto& p : toStart) {
        if (p == b) p = nullptr;
    }
}

size_t Screen::BehaviourCount() const {
    return static_cast<size_t>(std::count_if(behaviours.begin(), behaviours.end(), [](Behaviour* b) { return b; }));
}

void Screen::Wake(Behaviour& b) {
    if (b.awoken || b.destroying) return;
    // Set before Awake, so a nested wake of the same behaviour returns at once.
    b.awoken = true;
    b.Awake();
    // Tested after Awake, which may have disabled the behaviour or its object. enabledCalled pairs
    // this OnEnable with the OnDisable at destruction.
    if (b.enabled && !b.destroying && b.gameObject->ActiveInHierarchy() && !b.enabledCalled) {
        b.enabledCalled = true;
        b.OnEnable();
    }
    if (!b.started) toStart.push_back(&b);
}

void Screen::WakeTree(GameObject& o) {
    if (!o.activeSelf) return;
    // By index: Awake may add components or children.
    for (size_t i = 0; i < o.components.size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(o.components[i].get())) Wake(*b);
    }
    for (size_t i = 0; i < o.children.size(); ++i) WakeTree(*o.children[i]);
}

void Screen::Build(const ScreenBuilder& builder, Services& services) {
    // While live is false, copies made by the builder do not wake, so the first Awake runs with
    // the whole tree in place.
    live = false;
    if (builder) builder(*this, services);
    live = true;
    WakeTree(*root);
}

void Screen::RunStarts() {
    while (!toStart.empty()) {
        std::vector<Behaviour*> batch;
        // Start may queue more behaviours; swapping keeps this loop's list stable, and the outer
        // loop starts the newcomers in the same call.
        batch.swap(toStart);
        for (Behaviour* b : batch) {
            if (!b || b->started || b->destroying || !b->IsActiveAndEnabled()) continue;
            b->started = true;
            b->Start();
        }
    }
}

void Screen::RunUpdates() {
    updating = true;
    // Taken once, so behaviours registered during an Update wait for the next call.
    const size_t n = behaviours.size();
    for (size_t i = 0; i < n && i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        if (b && b->started && !b->destroying && b->enabled && b->gameObject->ActiveInHierarchy()) b->Update();
    }
    updating = false;
    CompactBehaviours();
}

void Screen::DestroyBehaviours(GameObject& o) {
    o.pendingDestroy = true;
    if (engine) {
        engine->TweenSet().KillFor(&o);
        engine->Events().Forget(&o);
    }
    for (size_t i = 0; i < o.components.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o.components[i].get());
        if (!b || b->destroying) continue;
        // Set before the handlers run, so a nested pass over this behaviour skips it.
        b->destroying = true;
        if (b->enabledCalled) {
            b->enabledCalled = false;
            b->OnDisable();
        }
        // Cancelled after OnDisable, so tasks which that handler starts for this behaviour go too.
        if (engine) engine->Tasks().CancelOwner(b);
        if (b->awoken) b->OnDestroy();
        Unregister(b);
    }
    for (size_t i = 0; i < o.children.size(); ++i) DestroyBehaviours(*o.children[i]);
}

// Marked first so that OnDestroy handlers cannot queue a part of the dying subtree again.
void Screen::MarkSubtree(GameObject& o) {
    o.pendingDestroy = true;
    for (auto& ch : o.children) MarkSubtree(*ch);
}

void Screen::DestroyNow(GameObject* object) {
    MarkSubtree(*object);
    DestroyBehaviours(*object);
    // Runs before the subtree is freed, since the test follows parent links and a remaining entry
    // would point at freed memory.
    std::erase_if(delayedDestroys,
                  [object](const Delayed& d) { return d.object == object || d.object->IsDescendantOf(object); });
    // Freed when gone leaves scope, after every handler in the subtree has run.
    std::unique_ptr<GameObject> gone = object->Detach();
}

void Screen::FlushDestroys() {
    for (size_t i = 0; i < delayedDestroys.size();) {
        // The small tolerance absorbs rounding in the summed time. After an erase the next entry
        // sits at i, so i does not advance.
        if (delayedDestroys[i].at <= Time::time + 1e-9) {
            GameObject* o = delayedDestroys[i].object;
            delayedDestroys.erase(delayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
            Destroy(o);
        } else {
            ++i;
        }
    }
    // OnDestroy handlers may queue further objects; the loop goes on until those are gone as well.
    while (!toDestroy.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(toDestroy);
        // Every entry is alive here; keep only the topmost of each destroyed subtree.
        std::vector<GameObject*> tops;
        for (GameObject* o : batch) {
            bool underPending = false;
            // If a panel and its button are both queued, only the panel is kept: freeing it frees
            // the button, whose own entry would then dangle.
            for (GameObject* a = o->parent; a; a = a->parent) {
                if (a->pendingDestroy) {
                    underPending = true;
                    break;
                }
            }
            if (!underPending) tops.push_back(o);
        }
        // Destroying one top never frees another (they are disjoint subtrees).
        for (GameObject* o : tops) DestroyNow(o);
    }
}

void Screen::Teardown() {
    // After a teardown the root is null, so the destructor's call does nothing more.
    if (!root) return;
    tearingDown = true;
    if (engine) {
        engine->Tasks().CancelAll();
        engine->TweenSet().KillAll();
    }
    MarkSubtree(*root);
    DestroyBehaviours(*root);
    // A second time, for tasks started by the OnDisable and OnDestroy handlers just run.
    if (engine) engine->Tasks().CancelAll();
    toStart.clear();
    toDestroy.clear();
    delayedDestroys.clear();
    fields.Clear();
    root.reset();
    templates.clear();
    behaviours.clear();
    if (engine) engine->Events().Forget(nullptr);
    live = false;
    tearingDown = false;
}

void Screen::Reload(const ScreenBuilder& builder, Services& services) {
    // Cleared first, so a request made during the teardown or the build stays set.
    reloadRequested = false;
    Teardown();
    root = std::make_unique<GameObject>("Root");
    root->screen = this;
    root->rect.Stretch();
    ++reloads;
    Build(builder, services);
}

void Screen::ApplicationQuit() {
    for (size_t i = 0; i < behaviours.size(); ++i) {
        if (Behaviour* b = behaviours[i]; b && b->awoken && !b->destroying && b->IsActiveAndEnabled())
            b->OnApplicationQuit();
    }
}

}  // namespace engine
