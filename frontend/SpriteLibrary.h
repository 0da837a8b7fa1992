#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/Theme.h"

namespace frontend {

// A picture drawn by code. `border` holds the nine-slice insets in pixels (left, top, right,
// bottom; zero = stretch the whole picture); one pixel is one reference unit, so corners keep
// their authored size at any rectangle size.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    float border[4] = {0, 0, 0, 0};
    bool keepAspect = false;  // round things (balls, coins) stay round in any rectangle
    bool spins = false;       // the loading spinner turns while shown
    // Shapes are drawn in white and greys and take their hue from the image's colour; pictures
    // (coins, balls, dice, switches) keep their own colours and take only its alpha.
    bool tintable = true;
    // Every pixel between the slices is this one opaque colour: the middle can be a plain fill,
    // which costs a software renderer far less than a stretched copy.
    bool flatCenter = false;
    Rgba centerColor;

    bool Sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

// Every sprite the screens may name on an `Image`, drawn on first use from the theme.
// Pressed and disabled looks of a button sprite are the same name with "_pressed" and
// "_disabled"; the renderer picks them from the button's state.
class SpriteLibrary {
public:
    explicit SpriteLibrary(const Theme& theme = CurrentTheme());

    // Null when no such sprite exists; the renderer then draws a plain rectangle.
    const Sprite* Find(std::string_view name);
    static const std::vector<std::string>& Names();

private:
    const Theme& theme_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> cache_;
};

}  // namespace frontend
