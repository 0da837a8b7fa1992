#pragma once

#include <memory>

#include "core/QuickData.h"
#include "core/Settings.h"
#include "engine/LaunchOptions.h"
#include "engine/Services.h"
#include "engine/services/ServiceSet.h"

namespace engine {
class Engine;
}  // namespace engine

namespace core {

// What the client sets up before its first screen: the settings file (with
// --server applied), the live QuickData, every real service, the session
// record's store and the driver's records.
class Startup {
public:
    // Throws SettingsError for a missing or malformed setting (start-up then
    // ends with exit code 2) and std::runtime_error when the data folder or
    // its stores cannot be opened.
    explicit Startup(const engine::LaunchOptions& launch);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // The engine's services; the app adds platform and audio.
    engine::Services Bundle() { return services->Bundle(); }
    // Wires the services to the running engine. The driver's ops of these
    // services come from RegisterDriverOps (core/DriverOps.h).
    void Attach(engine::Engine& engine);

    Settings settings;
    QuickData data;  // the one live instance every controller refers to
    std::unique_ptr<engine::ServiceSet> services;

    static std::filesystem::path SettingsPath(const engine::LaunchOptions& launch);
};

}  // namespace core
