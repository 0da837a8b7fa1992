#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/ui/Material.h"

namespace engine {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A rich-text label. Tags such as <b>, <color=#RRGGBB> and <size=N> are kept in the text and
// interpreted by the renderer.
class Label : public Behaviour {
public:
    Label() = default;
    Label(const Label&) = default;
    VANDREL_CLONEABLE(Label)

    std::string text;
    std::string font = "Default";
    float fontSize = 36;
    Color color{0, 0, 0, 1};
    float lineSpacing = 0;
    TextAlignment alignment = TextAlignment::Center;
    bool wrap = true;
    // A figure that must stay whole on one line: drawn smaller rather than cut or wrapped when it
    // is wider than its box.
    bool shrinkToFit = false;
    bool richText = true;
    // Decorative text lets presses through to what is under it.
    bool raycastTarget = false;
    std::shared_ptr<Material> material;

    bool TakesPointer() const override { return raycastTarget && Enabled(); }
};

}  // namespace engine
