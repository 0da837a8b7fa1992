#pragma once

#include <memory>
#include <type_traits>
#include <unordered_map>

namespace engine {

class GameObject;
class Component;

// Maps the objects and components of a template to their copies, so that a copied component
// can point its references into the copy. References to anything outside the template stay.
class CloneMap {
public:
    void Add(const GameObject* from, GameObject* to) { objects[from] = to; }
    void Add(const Component* from, Component* to) { components[from] = to; }

    GameObject* Map(GameObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    template <class T>
    // GameObject is ruled out first: clang asks is_base_of of the incomplete type otherwise.
    requires(!std::is_same_v<T, GameObject>) && std::is_base_of_v<Component, T> T* Map(T* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : static_cast<T*>(it->second);
    }
    // In-place form: field = map(field).
    template <class T>
    void Remap(T*& field) const {
        field = Map(field);
    }
    template <class Vec>
    void RemapAll(Vec& fields) const {
        for (auto& f : fields) f = Map(f);
    }

private:
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// Something attached to a screen object. Components that can be copied with a template
// implement Clone (most use VANDREL_CLONEABLE) and, if they refer to objects or components,
// RemapReferences.
class Component {
public:
    Component() = default;
    Component(const Component&) : gameObject(nullptr) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject* gameObject = nullptr;

    // A copy for a template copy, or null when this component cannot be copied.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    virtual void RemapReferences(const CloneMap&) {}

    // Pointer input: true when this component makes its object's rectangle catch the pointer
    // (a raycast-target picture, a button). Such objects block what lies under them.
    virtual bool TakesPointer() const { return false; }
};

}  // namespace engine

// Inside a component class: copies it with its copy constructor.
#define VANDREL_CLONEABLE(Type) \
    std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<Type>(*this); }
