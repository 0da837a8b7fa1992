#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

struct Texture;

// A picture from pixels (a download, a file).
class RawImage : public Behaviour {
public:
    RawImage() = default;
    RawImage(const RawImage&) = default;
    VANDREL_CLONEABLE(RawImage)

    std::shared_ptr<Texture> texture;
    // Where the texture came from (address or name), for the driver's "sprite".
    std::string source;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Drawn through a round mask with a smooth edge (profile pictures).
    bool round = false;

    bool TakesPointer() const override { return raycastTarget && Enabled(); }
};

}  // namespace engine
