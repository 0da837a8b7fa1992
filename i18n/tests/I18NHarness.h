#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/services/Device.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "i18n/I18N.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

namespace i18n::testing {

// For pointers a test knows are set; a null one fails the test loudly.
template <class T>
T& Deref(T* p) {
    if (p == nullptr) {
        throw std::logic_error("unexpected null");
    }
    return *p;
}

inline std::string FixturePath(const std::string& name) {
    const char* source = std::getenv("VANDREL_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/i18n/tests/fixtures/" + name;
}

// A main screen with an I18N manager on the virtual clock. `build` adds more to
// the screen after the manager; `configure` sets the manager up before it wakes.
struct I18NHarness {
    using Build = std::function<void(engine::Screen&)>;
    using Configure = std::function<void(I18N&)>;

    explicit I18NHarness(std::string systemLanguage = "English", Build build = {}, Configure configure = {},
                         std::string storedLanguage = {})
        : prefs(dir.path), device(engine::DeviceOptions{dir.path, "1.0", "test.app", 1, systemLanguage, true}) {
        log.SetEcho(false);
        if (!storedLanguage.empty()) {
            prefs.SetString(I18N::GAME_LANG, storedLanguage);
        }
        engine::Services services;
        services.prefs = &prefs;
        services.log = &log;
        services.device = &device;
        eng = std::make_unique<engine::Engine>(services, [=, this](engine::Screen& screen, engine::Services&) {
            manager = screen.Root().CreateChild("i18n")->AddComponent<I18N>();
            manager->_languageFile = FixturePath("lang_valid.tsv");
            if (configure) {
                configure(*manager);
            }
            if (build) {
                build(screen);
            }
        });
    }

    I18N& Manager() { return Deref(I18N::instance()); }

    TempDir dir;
    engine::Log log;
    engine::PreferenceStore prefs;
    engine::Device device;
    std::unique_ptr<engine::Engine> eng;
    I18N* manager = nullptr;
};

}  // namespace i18n::testing
