#pragma once

#include <filesystem>
#include <string>

#include "core/QuickData.h"
#include "engine/Screen.h"
#include "engine/ScreenFactory.h"
#include "engine/Services.h"

namespace engine {
class ReviewService;
}

namespace screens {

// What the main screen takes from the process; it outlives every reload.
struct MainScreenSettings {
    core::QuickData* data = nullptr;
    std::filesystem::path assetsDir;
    // The language file; empty: assets/lang/strings.tsv.
    std::filesystem::path languageFile;
    engine::ReviewService* reviewService = nullptr;
    // In a window: the desktop's picture picker and crop view (headless: the driver's fakes).
    bool desktopPlugins = false;
};

// Builds the one main screen: every panel in drawing order, the controllers, their references
// and field tables. Throws std::runtime_error naming the object a controller misses.
void BuildMainScreen(engine::Screen& screen, engine::Services& services, const MainScreenSettings& settings);

// The builder the app installs (a reload calls it again).
engine::ScreenBuilder MainScreenBuilder(MainScreenSettings settings);

}  // namespace screens
