#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

struct Texture;

// A picture from the sprite set; with raycastTarget it blocks presses to what lies under it.
class Image : public Behaviour {
public:
    Image() = default;
    Image(const Image&) = default;
    VANDREL_CLONEABLE(Image)

    std::string sprite;  // empty: a plain rectangle of colour
    // A sprite cut from a whole picture (a download); shown instead of the named one when set.
    std::shared_ptr<Texture> texture;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    float fillAmount = 1;
    bool preserveAspect = false;

    bool TakesPointer() const override { return raycastTarget && Enabled(); }
};

}  // namespace engine
