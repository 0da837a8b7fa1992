#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Services.h"
#include "engine/services/Dates.h"
#include "engine/services/Device.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceSoundSwitch.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/Random.h"

namespace engine {

class Engine;

// What the client's command line and settings file decide about the services.
struct ServiceOptions {
    std::filesystem::path dataDir;
    std::optional<std::uint64_t> seed;
    std::string systemLanguage;  // empty: the environment's locale
    double requestTimeoutSeconds = 30.0;
    std::string culture;  // empty: the environment's locale
    std::string applicationVersion;
    std::string applicationIdentifier;
    int versionCode = 0;
    bool headless = true;
    std::string caFile;  // extra trusted certificates; verification stays on
};

// Every real service, made once at start-up and living as long as the engine.
class ServiceSet {
public:
    // Throws std::runtime_error when the data folder or the store cannot be opened.
    explicit ServiceSet(const ServiceOptions& options);
    ~ServiceSet();
    ServiceSet(const ServiceSet&) = delete;
    ServiceSet& operator=(const ServiceSet&) = delete;

    // The engine's bundle; platform and audio are left for the app to fill.
    Services Bundle();
    // Opened addresses and quitting go through the engine that runs the frame loop.
    void AttachTo(Engine& engine);

    Log& log;
    PreferenceStore prefs;
    HttpClient http;
    Device device;
    Random random;
    Dates dates;
    PreferenceSoundSwitch sound;
};

}  // namespace engine
