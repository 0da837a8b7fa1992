#pragma once

#include <stdexcept>
#include <string>

#include "engine/GameObject.h"

namespace screens {

// The builders' lookups: a missing object is a fault of the screen as built, so it stops the
// build with its name, where it was looked for and who wanted it.
// `name` is searched among all of root's descendants, root itself included; a path ("a/b") is
// followed from root child by child. A null root is a panel that was not built.
engine::GameObject& Require(engine::GameObject* root, const std::string& name, const std::string& where);

template <class T>
T* RequireComponent(engine::GameObject* root, const std::string& name, const std::string& where) {
    engine::GameObject& object = Require(root, name, where);
    T* component = object.GetComponent<T>();
    if (component == nullptr) {
        throw std::runtime_error(where + ": screen object '" + object.Path() + "' lacks the expected widget");
    }
    return component;
}

}  // namespace screens
