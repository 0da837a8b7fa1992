#pragma once

#include <map>
#include <string>

namespace engine {

// A shared look with named float properties; every label holding the same pointer changes
// together.
class Material {
public:
    explicit Material(std::string name_ = "Default") : name(std::move(name_)) {}
    std::string name;
    void SetFloat(const std::string& property, float value) { floats[property] = value; }
    // 0 when unset.
    float GetFloat(const std::string& property) const {
        auto it = floats.find(property);
        return it == floats.end() ? 0.0f : it->second;
    }
    bool HasProperty(const std::string& property) const { return floats.count(property) > 0; }
    const std::map<std::string, float>& Floats() const { return floats; }

private:
    std::map<std::string, float> floats;
};

}  // namespace engine
