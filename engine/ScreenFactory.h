#pragma once

#include <functional>

namespace engine {

class Screen;
struct Services;

// Builds the main screen: the object tree, the behaviours and their field tables.
// A reload calls it again on an empty screen.
using ScreenBuilder = std::function<void(Screen&, Services&)>;

}  // namespace engine
