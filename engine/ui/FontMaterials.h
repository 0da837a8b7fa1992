#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/ui/Material.h"

namespace engine {

// The shared material of each font asset: every label that takes its font's material changes
// look together when one of its floats changes (a glow that flashes on all of them at once).
class FontMaterials {
public:
    static std::shared_ptr<Material> Shared(const std::string& fontAsset) {
        auto& slot = Table()[fontAsset];
        if (!slot) slot = std::make_shared<Material>(fontAsset);
        return slot;
    }

private:
    static std::map<std::string, std::shared_ptr<Material>>& Table() {
        static std::map<std::string, std::shared_ptr<Material>> table;
        return table;
    }
};

}  // namespace engine
