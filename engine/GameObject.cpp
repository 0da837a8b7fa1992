/*
 * Maintains the tree of named objects that makes up a screen: who owns whom, sibling order,
 * components, activity, and where each object lands on the reference screen. Changes to the tree
 * or to activity are passed on to Screen, which registers behaviours and, once live, wakes them.
 * World values can be had in two ways: WorldPosition and WorldScale climb to the root on every
 * call, while Place builds on the parent's result and caches its own. Both the component cache and
 * the placement cache are written by const methods without a lock, so even reads of one tree must
 * not run on two threads at once.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <atomic>

#include "engine/Behaviour.h"
#include "engine/Screen.h"

namespace engine {

GameObject::GameObject(std::string name_) : name(std::move(name_)), rect(this) {}

// Without these calls the members would be destroyed in reverse order of declaration, components
// before children.
GameObject::~GameObject() {
    // Children first, then components, so a component's destructor still sees its object.
    children.clear();
    components.clear();
}

GameObject* GameObject::CreateChild(std::string childName) {
    return AdoptChild(std::make_unique<GameObject>(std::move(childName)));
}

// The child must not be null. It is linked to its parent before anything is registered or woken,
// so a waking behaviour can already climb the tree. Under an object without a screen it is only
// linked.
GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent = this;
    children.push_back(std::move(child));
    // The comparison keeps a subtree that already belongs to this screen from being registered
    // twice. Waking waits until the whole subtree is registered.
    if (screen && raw->screen != screen) {
        raw->SetScreenRecursive(screen);
        if (screen->Live()) screen->WakeTree(*raw);
    }
    return raw;
}

void GameObject::SetScreenRecursive(Screen* s) {
    screen = s;
    for (auto& c : components) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) s->Register(b);
    }
    for (auto& ch : children) ch->SetScreenRecursive(s);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject = this;
    components.push_back(std::move(c));
    // A type asked for earlier may be cached as null, and would stay null after this component was
    // added.
    found.clear();
    if (auto* b = dynamic_cast<Behaviour*>(raw); b && screen) {
        screen->Register(b);
        if (screen->Live() && ActiveInHierarchy()) screen->Wake(*b);
    }
}

Component* GameObject::FindComponent(Matcher match) const {
    // Each frame asks every object for the same few types: the answers are kept by type (the
    // matcher is one function per type) until a component is added. None is ever removed alone.
    for (const auto& [m, c] : found) {
        if (m == match) return c;
    }
    Component* hit = nullptr;
    for (auto& c : components) {
        if (match(c.get())) {
            hit = c.get();
            break;
        }
    }
    // The cached pointer survives growth of the components list, because the list holds
    // unique_ptrs and the component itself does not move.
    found.emplace_back(match, hit);
    return hit;
}

Component* GameObject::FindComponentInChildren(Matcher match, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (Component* c = FindComponent(match)) return c;
    for (auto& ch : children) {
        if (!includeInactive && !ch->activeSelf) continue;
        if (Component* c = ch->FindComponentInChildren(match, includeInactive)) return c;
    }
    return nullptr;
}

Component* GameObject::FindComponentInParent(Matcher match) const {
    for (const GameObject* o = this; o; o = o->parent) {
        if (Component* c = o->FindComponent(match)) return c;
    }
    return nullptr;
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent) {
        if (!o->activeSelf) return false;
    }
    return true;
}

// The old state has to be read before the flag changes, since ActiveChanged compares the two.
// Under an inactive parent both are false, so the flag is stored but no callback runs.
void GameObject::SetActive(bool active) {
    if (activeSelf == active) return;
    const bool was = ActiveInHierarchy();
    activeSelf = active;
    ActiveChanged(was);
}

void GameObject::ActiveChanged(bool wasActive) {
    if (!screen || !screen->Live()) return;
    const bool now = ActiveInHierarchy();
    if (now == wasActive) return;
    // Children inactive by themselves did not change.
    for (auto& c : components) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->destroying) continue;
        if (now) {
            if (!b->awoken) {
                screen->Wake(*b);
            } else if (b->enabled && !b->enabledCalled) {
                // The flag is set before the callback, so an OnEnable that switches activity again
                // finds the state up to date and is not called twice for one change.
                b->enabledCalled = true;
                b->OnEnable();
                if (!b->started) screen->toStart.push_back(b);
            }
        } else if (b->enabledCalled) {
            b->enabledCalled = false;
            b->OnDisable();
        }
    }
    // Indexed, with the size read on each pass, because a callback may append children and
    // reallocate the list, which would invalidate iterators.
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject* ch = children[i].get();
        // wasActive holds for the child too: with its own flag set, its state in the hierarchy was
        // the same as its parent's.
        if (ch->activeSelf) ch->ActiveChanged(wasActive);
    }
}

int GameObject::SiblingIndex() const {
    if (!parent) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

// The index counts positions after this object has been taken out. With A, B, C, D, moving A to 2
// leaves B, C, D and then gives B, C, A, D; an index of 9 is cut to 3, the end.
void GameObject::SetSiblingIndex(size_t index) {
    if (!parent) return;
    auto& sib = parent->children;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    auto self = std::move(*it);
    sib.erase(it);
    index = std::min(index, sib.size());
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void GameObject::SetAsLastSibling() {
    if (parent) SetSiblingIndex(parent->children.size());
}

// An empty path gives this object, and empty steps are skipped, so "a//b" equals "a/b". Each step
// takes the first child of that name and never goes back: if two children are called "a" and only
// the second holds "b", the result is null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* o = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // The npos case needs its own branch: npos + 1 wraps to 0, so substr would return the same
        // path again and the loop would not end.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& ch : o->children) {
            if (ch->name == part) {
                next = ch.get();
                break;
            }
        }
        if (!next) return nullptr;
        o = next;
    }
    return const_cast<GameObject*>(o);
}

// Each child's whole subtree is searched before its next sibling, so a deep match under the first
// child wins over a direct child further along.
GameObject* GameObject::FindDescendant(std::string_view childName) const {
    for (auto& ch : children) {
        if (ch->name == childName) return ch.get();
        if (GameObject* d = ch->FindDescendant(childName)) return d;
    }
    return nullptr;
}

bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent; o; o = o->parent) {
        if (o == ancestor) return true;
    }
    return false;
}

std::string GameObject::Path() const {
    if (!parent) return name;
    return parent->Path() + "/" + name;
}

// The descendant test prevents a cycle of objects owning each other. World values are read first
// because Detach clears the parent, after which WorldPosition would answer the centre of the
// screen.
void GameObject::SetParent(GameObject* newParent, bool keepWorldPosition) {
    // A parentless object (the root, a template) is owned elsewhere and stays where it is.
    if (!parent || !newParent || newParent == parent || newParent == this || newParent->IsDescendantOf(this)) return;
    const Vec3 world = WorldPosition();
    const Vec3 worldScale = WorldScale();
    const bool wasActive = ActiveInHierarchy();
    std::unique_ptr<GameObject> self = Detach();
    if (self) self.release();  // re-owned below by the new parent's list
    parent = newParent;
    newParent->children.emplace_back(this);
    // A move to another screen registers and wakes the subtree there; otherwise only a difference
    // in activity between the old and new parents triggers callbacks.
    if (newParent->screen && screen != newParent->screen) {
        SetScreenRecursive(newParent->screen);
        if (screen->Live()) screen->WakeTree(*this);
    } else {
        ActiveChanged(wasActive);
    }
    if (keepWorldPosition) {
        // Dividing by the new parent's scale keeps the size on screen: a world scale of 2 under a
        // parent at 4 needs a local scale of 0.5. An axis where the parent's scale is 0 keeps its
        // old local value.
        const Vec3 ps = newParent->WorldScale();
        localScale =
            Vec3{ps.x != 0 ? worldScale.x / ps.x : localScale.x, ps.y != 0 ? worldScale.y / ps.y : localScale.y,
                 ps.z != 0 ? worldScale.z / ps.z : localScale.z};
        SetWorldPosition(world);
    }
}

// The caller becomes the owner, and dropping the result destroys the object. Only the parent link
// is cleared; the screen pointer stays as it was.
std::unique_ptr<GameObject> GameObject::Detach() {
    if (!parent) return nullptr;
    auto& sib = parent->children;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    sib.erase(it);
    parent = nullptr;
    return self;
}

Rect GameObject::LocalRect() const {
    const Vec2 size = rect.LocalSize();
    // The root is treated as centred whatever its pivot says. For a child of size 200 by 100 with
    // pivot (0, 0.5), the rectangle runs from (0, -50) to (200, 50).
    const Vec2 pv = parent ? rect.pivot : Vec2{0.5f, 0.5f};
    const Vec2 min = -(size * pv);
    return Rect{min, min + size};
}

Vec3 GameObject::PositionInParent() const {
    if (!parent) return Vec3{0, 0, localPosition.z};
    const Rect pr = parent->LocalRect();
    const Vec2 ps = pr.Size();
    // The reference point lies between the anchors at the pivot's fraction. With a parent 400 wide
    // and centred, anchors 0 and 1 and pivot 0.25, it is -200 + 400 * 0.25 = -100; an
    // anchoredPosition of 10 then puts the pivot at -90.
    const Vec2 refNorm{LerpUnclamped(rect.anchorMin.x, rect.anchorMax.x, rect.pivot.x),
                       LerpUnclamped(rect.anchorMin.y, rect.anchorMax.y, rect.pivot.y)};
    const Vec2 anchorRef = pr.min + ps * refNorm;
    const Vec2 p = anchorRef + rect.anchoredPosition + localPosition.XY();
    return Vec3{p.x, p.y, localPosition.z};
}

Vec3 GameObject::WorldScale() const {
    // Root first, as Place() multiplies on the way down, so both give the same floats.
    return parent ? parent->WorldScale() * localScale : localScale;
}

namespace {
std::atomic<std::uint64_t> placementsWorkedOut{0};
}

std::uint64_t GameObject::PlacementsWorkedOut() { return placementsWorkedOut.load(std::memory_order_relaxed); }

// Every value of the object's own that Place reads must be listed here; one left out could change
// without the cached placement being renewed.
GameObject::LayoutInputs GameObject::Inputs() const {
    return {localPosition,         localScale,    rect.anchorMin, rect.anchorMax, rect.pivot,
            rect.anchoredPosition, rect.sizeDelta};
}

// Callers go from parent to child, handing each result down. The returned reference points at the
// object's own cache, so the next working-out overwrites what it shows.
const GameObject::Placement& GameObject::Place(const Placement* up) const {
    const LayoutInputs inputs = Inputs();
    // A placement is kept for the parent's placement it came from; without one (an object
    // drawn apart from its ancestors) it is worked out afresh each time.
    const bool fromParent = parent != nullptr && up != nullptr;
    const bool keepable = parent == nullptr || (fromParent && up->stamp != 0);
    const std::uint64_t parentStamp = fromParent ? up->stamp : 0;
    if (keepable && placed.stamp != 0 && placedParent == parent && placedParentStamp == parentStamp &&
        placedFrom == inputs)
        return placed;
    Placement p;
    if (!fromParent) {
        p.size = rect.LocalSize();
        p.worldScale = WorldScale();
        p.worldPosition = WorldPosition();
        const Rect r = LocalRect();
        p.rectMin = r.min;
        p.root = parent == nullptr;
    } else {
        p.root = false;
        // Anchors that coincide leave just sizeDelta; anchors at 0 and 1 under a parent 400 wide
        // with a sizeDelta of -20 give 380.
        p.size = up->size * (rect.anchorMax - rect.anchorMin) + rect.sizeDelta;
        p.rectMin = -(p.size * rect.pivot);
        p.worldScale = up->worldScale * localScale;
        // PositionInParent() from the parent's rectangle as placed.
        const Rect pr{up->rectMin, up->rectMin + up->size};
        const Vec2 ps = pr.Size();
        const Vec2 refNorm{LerpUnclamped(rect.anchorMin.x, rect.anchorMax.x, rect.pivot.x),
                           LerpUnclamped(rect.anchorMin.y, rect.anchorMax.y, rect.pivot.y)};
        const Vec2 anchorRef = pr.min + ps * refNorm;
        const Vec2 q = anchorRef + rect.anchoredPosition + localPosition.XY();
        p.worldPosition = up->worldPosition + up->worldScale * Vec3{q.x, q.y, localPosition.z};
    }
    // fetch_add returns the old count, so stamps start at 1 and 0 stays free for "not placed". A
    // new stamp no longer matches the one the children stored, so they are worked out again in
    // turn.
    p.stamp = placementsWorkedOut.fetch_add(1, std::memory_order_relaxed) + 1;
    placed = p;
    // Not keepable: its stamp is new, but no later call takes it as unchanged.
    placedParent = keepable ? parent : nullptr;
    placedParentStamp = parentStamp;
    placedFrom = inputs;
    return placed;
}

Rect GameObject::Placement::ScreenRect() const {
    const Vec2 at = worldPosition.XY();
    const Vec2 s{worldScale.x, worldScale.y};
    const Vec2 pv = root ? Vec2{0.5f, 0.5f} : Vec2{0, 0};
    // rectMin is -(size * pivot): the corner lies that far from the pivot.
    Vec2 a = root ? at - s * (size * pv) : at + s * rectMin;
    // A negative scale puts b below a, hence the min and max that follow: a corner at 125 with
    // scale -1 and size 50 gives 75 to 125.
    Vec2 b = a + s * size;
    return Rect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// The root is pinned to the centre of the reference screen; of its localPosition only z counts.
Vec3 GameObject::WorldPosition() const {
    if (!parent) {
        return Vec3{RectTransform::kReferenceWidth * 0.5f, RectTransform::kReferenceHeight * 0.5f, localPosition.z};
    }
    return parent->WorldPosition() + parent->WorldScale() * PositionInParent();
}

// The inverse of WorldPosition, leaving anchors and anchoredPosition alone. With the parent at 100
// and scale 2, a target of 160 means 30 in the parent's units; if the pivot is now at 10,
// localPosition grows by 20. On an axis scaled to 0 the pivot goes to the parent's pivot.
void GameObject::SetWorldPosition(Vec3 p) {
    if (!parent) return;
    const Vec3 ps = parent->WorldScale();
    const Vec3 pw = parent->WorldPosition();
    const Vec3 d = p - pw;
    const Vec3 wantLocal{ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0, ps.z != 0 ? d.z / ps.z : 0};
    localPosition += wantLocal - PositionInParent();
}

std::unique_ptr<GameObject> GameObject::CloneTree(CloneMap& map) const {
    auto copy = std::make_unique<GameObject>(name);
    CloneInto(*copy, map);
    // References are remapped once the whole copy exists.
    std::vector<Component*> all;
    std::vector<GameObject*> todo{copy.get()};
    while (!todo.empty()) {
        GameObject* o = todo.back();
        todo.pop_back();
        for (auto& c : o->components) all.push_back(c.get());
        for (auto& ch : o->children) todo.push_back(ch.get());
    }
    // Remapping during the copy would be too early: a component may refer to an object that is
    // copied after it and is not in the map yet.
    for (Component* c : all) c->RemapReferences(map);
    return copy;
}

void GameObject::CloneInto(GameObject& copy, CloneMap& map) const {
    map.Add(this, &copy);
    copy.tag = tag;
    copy.activeSelf = activeSelf;
    copy.localPosition = localPosition;
    copy.localScale = localScale;
    copy.rect.CopyLayoutFrom(rect);
    for (auto& c : components) {
        std::unique_ptr<Component> cc = c->Clone();
        if (!cc) continue;  // not copyable: the copy goes without it
        cc->gameObject = &copy;
        map.Add(c.get(), cc.get());
        // Added directly rather than through Attach, so nothing is registered or woken while the
        // copy is incomplete; it has no screen until it is adopted.
        copy.components.push_back(std::move(cc));
        copy.found.clear();
    }
    for (auto& ch : children) {
        auto chCopy = std::make_unique<GameObject>(ch->name);
        chCopy->parent = &copy;
        ch->CloneInto(*chCopy, map);
        copy.children.push_back(std::move(chCopy));
    }
}

}  // namespace engine
