/*
 * Turns a name into a live reference or throws std::runtime_error, so builders can use the result
 * without a null check.
 */
#include "screens/Require.h"

namespace screens {

engine::GameObject& Require(engine::GameObject* root, const std::string& name, const std::string& where) {
    if (root == nullptr) {
        throw std::runtime_error(where + ": its panel was not built");
    }
    // Root's own name is tried before its descendants, so root wins a tie.
    engine::GameObject* found = name.find('/') != std::string::npos ? root->Find(name)
                                : root->name == name                ? root
                                                                    : root->FindDescendant(name);
    if (found == nullptr) {
        throw std::runtime_error(where + ": no screen object '" + name + "' under '" + root->Path() + "'");
    }
    return *found;
}

}  // namespace screens
