#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"

namespace engine {

class Screen;
class Behaviour;

// A named node of the screen tree. A parent owns its children; the screen owns the root.
// Children draw over their parent and later siblings over earlier ones.
class GameObject {
public:
    explicit GameObject(std::string name_ = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    // Extra displacement of the pivot in the parent's units, on top of the layout rectangle.
    // Objects placed by layout keep it at zero; freely moved ones (dice) change it.
    Vec3 localPosition{0, 0, 0};
    Vec3 localScale{1, 1, 1};
    RectTransform rect;

    // Creates a child at the end of the children list.
    GameObject* CreateChild(std::string childName);
    // Takes ownership of a detached object and appends it as a child.
    GameObject* AdoptChild(std::unique_ptr<GameObject> child);

    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;

    GameObject* Parent() const { return parent; }
    size_t ChildCount() const { return children.size(); }
    // Null when i is out of range.
    GameObject* GetChild(size_t i) const { return i < children.size() ? children[i].get() : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    // A path of child names ("a/b"), searched from this object; null when any step is missing.
    GameObject* Find(std::string_view path) const;
    // The first descendant (depth first, this object excluded) with that name, or null.
    GameObject* FindDescendant(std::string_view childName) const;
    bool IsDescendantOf(const GameObject* ancestor) const;
    // "Root/Panel/Button": names from the screen's root.
    std::string Path() const;
    // Moves this object under newParent (appended last). With keepWorldPosition the object
    // stays where it was on screen; otherwise its local values are kept.
    void SetParent(GameObject* newParent, bool keepWorldPosition = true);

    // Where the pivot is on the reference screen (z: the sum of local z values).
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    // Pivot relative to the parent's pivot, in the parent's units.
    Vec3 PositionInParent() const;
    Vec3 WorldScale() const;

    // Where an object lands, worked out in one step from where its parent landed: a walk down
    // the tree (drawing a frame) places every object without climbing to the root for each.
    // The same values as ScreenRect(), WorldPosition() and WorldScale().
    struct Placement {
        Vec3 worldPosition;
        Vec3 worldScale;
        Vec2 size;     // RectTransform::LocalSize()
        Vec2 rectMin;  // the lower left corner of its rectangle, from its pivot, unscaled
        bool root = true;
        // Which working-out this is; 0 for one made by hand, which is never taken as unchanged.
        std::uint64_t stamp = 0;
        Rect ScreenRect() const;
    };
    // `parentPlacement` is the parent's (null for an object without one). An object keeps its
    // last placement and answers it again while its own layout values, its parent and the
    // parent's placement (by stamp) are those it was worked out from: an unchanged tree is not
    // worked out again, and any change (whoever writes the public values) is seen.
    const Placement& Place(const Placement* parentPlacement) const;
    // How many placements have been worked out in this process (not answered from the cache).
    static std::uint64_t PlacementsWorkedOut();

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // The lookups go through out-of-line searches: callers may write GetComponent<T>()->field
    // without the optimiser proving a null path (and -Wnull-dereference failing the build).
    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(FindComponent(&Matches<T>));
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // This object first, then descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(FindComponentInChildren(&Matches<T>, includeInactive));
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        return static_cast<T*>(FindComponentInParent(&Matches<T>));
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // The screen this object lives in; null for a free-standing template.
    Screen* GetScreen() const { return screen; }
    bool PendingDestroy() const { return pendingDestroy; }
    // A deep copy, detached (used by Screen::Instantiate).
    std::unique_ptr<GameObject> CloneTree(CloneMap& map) const;

private:
    friend class Screen;
    friend class RectTransform;
    using Matcher = bool (*)(const Component*);
    template <class T>
    static bool Matches(const Component* c) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        return dynamic_cast<const T*>(c) != nullptr;
    }
    Component* FindComponent(Matcher match) const;
    Component* FindComponentInChildren(Matcher match, bool includeInactive) const;
    Component* FindComponentInParent(Matcher match) const;
    void Attach(std::unique_ptr<Component> c);
    void SetScreenRecursive(Screen* s);
    void ActiveChanged(bool wasActive);
    std::unique_ptr<GameObject> Detach();
    void CloneInto(GameObject& copy, CloneMap& map) const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeSelf) return;
        for (auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (auto& ch : children) ch->CollectInChildren<T>(out, includeInactive);
    }
    // Parent's rectangle in its own unscaled units, origin at its pivot.
    Rect LocalRect() const;

    bool activeSelf = true;
    bool pendingDestroy = false;
    GameObject* parent = nullptr;
    Screen* screen = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    // GetComponent's answers by type, null ones too; cleared when a component is added.
    mutable std::vector<std::pair<Matcher, Component*>> found;
    // The last placement and what it was worked out from.
    struct LayoutInputs {
        Vec3 localPosition, localScale;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        bool operator==(const LayoutInputs&) const = default;
    };
    LayoutInputs Inputs() const;
    mutable Placement placed;
    mutable LayoutInputs placedFrom{};
    mutable const GameObject* placedParent = nullptr;
    mutable std::uint64_t placedParentStamp = 0;
};

}  // namespace engine
