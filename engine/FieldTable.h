#pragma once

// One table per controller: it binds the controller's fields to screen objects when the screen
// is built, and answers the driver's "Controller.field" and "Controller.field[i]" targets.
//
//   static const FieldTable<UIManager> kFields = FieldTable<UIManager>()
//       .Field("OTPPanel", &UIManager::OTPPanel)                  // object named OTPPanel
//       .Field("otpTimer", &UIManager::otpTimer, "OTPPanel/otpTimer") // a Label at a path
//       .List("errorMessagesList", &UIManager::errorMessagesList, "ErrorPopup/Messages");
//   kFields.Bind(*uiManager, screen.Root());          // throws naming what is missing
//   screen.Fields().Register("UIManager", *uiManager, kFields);

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

namespace detail {
template <class T>
GameObject* ObjectOf(T* p) {
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return p;
    } else {
        return p->gameObject;
    }
}
// The object at path (a name: any descendant with it; "a/b": from root) as a T.
template <class T>
T* Lookup(GameObject& root, const std::string& path, const std::string& where) {
    GameObject* o =
        path.find('/') == std::string::npos ? (root.name == path ? &root : root.FindDescendant(path)) : root.Find(path);
    if (!o) throw std::runtime_error(where + ": no screen object '" + path + "' under '" + root.Path() + "'");
    if constexpr (std::is_same_v<T, GameObject>) {
        return o;
    } else {
        T* c = o->GetComponent<T>();
        if (!c) throw std::runtime_error(where + ": screen object '" + o->Path() + "' has no " + typeid(T).name());
        return c;
    }
}
}  // namespace detail

// Type-erased view the driver reads.
class FieldSource {
public:
    virtual ~FieldSource() = default;
    // False when the controller has no such field. A single field gives one entry (maybe null).
    virtual bool Get(const std::string& field, std::vector<GameObject*>& out) const = 0;
    virtual std::vector<std::string> Names() const = 0;
};

template <class C>
class FieldTable {
public:
    struct Entry {
        std::string name;
        bool list = false;
        std::function<std::vector<GameObject*>(const C&)> get;
        std::function<void(C&, GameObject&, const std::string&)> bind;  // may be empty: builder fills it
    };

    // A single field bound to the object named `name` (or at `path`).
    template <class T>
    FieldTable& Field(std::string name, T* C::*member, std::string path = {}) {
        if (path.empty()) path = name;
        entries.push_back(Entry{name, false,
                                [member](const C& c) { return std::vector<GameObject*>{detail::ObjectOf(c.*member)}; },
                                [member, path](C& c, GameObject& root, const std::string& where) {
                                    c.*member = detail::Lookup<T>(root, path, where);
                                }});
        return *this;
    }
    // A single field the builder sets itself; the table only reads it.
    template <class T>
    FieldTable& Ref(std::string name, T* C::*member) {
        entries.push_back(Entry{name, false,
                                [member](const C& c) { return std::vector<GameObject*>{detail::ObjectOf(c.*member)}; },
                                nullptr});
        return *this;
    }
    // A list field; with a parent path it is bound to that object's children in order.
    template <class T>
    FieldTable& List(std::string name, std::vector<T*> C::*member, std::string parentPath = {}) {
        std::function<void(C&, GameObject&, const std::string&)> bind;
        if (!parentPath.empty()) {
            bind = [member, parentPath](C& c, GameObject& root, const std::string& where) {
                GameObject* parentObject = detail::Lookup<GameObject>(root, parentPath, where);
                (c.*member).clear();
                for (size_t i = 0; i < parentObject->ChildCount(); ++i) {
                    GameObject* ch = parentObject->GetChild(i);
                    if constexpr (std::is_same_v<T, GameObject>) {
                        (c.*member).push_back(ch);
                    } else {
                        T* comp = ch->GetComponent<T>();
                        if (!comp)
                            throw std::runtime_error(where + ": screen object '" + ch->Path() + "' has no " +
                                                     typeid(T).name());
                        (c.*member).push_back(comp);
                    }
                }
            };
        }
        entries.push_back(Entry{name, true,
                                [member](const C& c) {
                                    std::vector<GameObject*> out;
                                    for (T* p : c.*member) out.push_back(detail::ObjectOf(p));
                                    return out;
                                },
                                bind});
        return *this;
    }

    // Binds every bindable field; throws std::runtime_error naming the controller and the path.
    void Bind(C& controller, GameObject& root, const std::string& controllerName) const {
        for (auto& e : entries) {
            if (e.bind) e.bind(controller, root, controllerName + "." + e.name);
        }
    }

    const std::vector<Entry>& Entries() const { return entries; }

private:
    std::vector<Entry> entries;
};

// The live controllers' tables, by controller name. Emptied when the screen reloads.
class FieldRegistry {
public:
    template <class C>
    void Register(const std::string& controllerName, const C& controller, const FieldTable<C>& table) {
        sources[controllerName] = std::make_unique<Source<C>>(controller, table);
    }
    // False when the controller or the field is unknown.
    bool Get(const std::string& controllerName, const std::string& field, std::vector<GameObject*>& out) const {
        auto it = sources.find(controllerName);
        return it != sources.end() && it->second->Get(field, out);
    }
    bool HasController(const std::string& controllerName) const { return sources.count(controllerName) > 0; }
    std::vector<std::string> Controllers() const {
        std::vector<std::string> out;
        for (auto& [k, v] : sources) out.push_back(k);
        return out;
    }
    void Clear() { sources.clear(); }

private:
    template <class C>
    class Source final : public FieldSource {
    public:
        Source(const C& c, const FieldTable<C>& t) : controller(c), table(t) {}
        bool Get(const std::string& field, std::vector<GameObject*>& out) const override {
            for (auto& e : table.Entries()) {
                if (e.name == field) {
                    out = e.get(controller);
                    return true;
                }
            }
            return false;
        }
        std::vector<std::string> Names() const override {
            std::vector<std::string> out;
            for (auto& e : table.Entries()) out.push_back(e.name);
            return out;
        }

    private:
        const C& controller;
        FieldTable<C> table;
    };
    std::map<std::string, std::unique_ptr<FieldSource>> sources;
};

}  // namespace engine
