/*
 * Wires the engine, its services and a loopback server together, so that API calls run as tasks on
 * a behaviour of the main screen. The constructor hands the engine pointers to members of the
 * harness, runs one frame and then configures the API. Tasks go to the current caller, and frames
 * are driven until they end or the time is up.
 */
#include "api/tests/ApiHarness.h"

#include "api/API.h"
#include "core/UserManager.h"
#include "engine/Screen.h"
#include "engine/services/Redaction.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace api {

namespace {

std::filesystem::path FreshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-api-XXXXXX").string();
    // mkdtemp fills in the X letters inside the buffer, so pattern then names the new folder.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the preference store");
    return pattern;
}

engine::DeviceOptions DeviceIn(const std::filesystem::path& dir) {
    engine::DeviceOptions options;
    options.dataDir = dir;
    options.applicationVersion = "1.0";
    options.applicationIdentifier = "in.vandrel.test";
    options.versionCode = 1;
    options.systemLanguage = "en";
    return options;
}

}  // namespace

ApiHarness::ApiHarness() : ApiHarness(Options{}) {}

ApiHarness::ApiHarness(Options options)
    : dataDir(FreshFolder()), prefs(dataDir), device(DeviceIn(dataDir)), pump(http) {
    log.SetEcho(false);
    // The token is looked up for each line, so one stored later by a sign-in counts too.
    log.SetRedactor([this](std::string_view line) { return engine::Redaction::Apply(line, prefs.CurrentToken()); });
    core::UserManager::Bind(&prefs);

    engine::Services services;
    services.prefs = &prefs;
    services.http = &http;
    services.log = &log;
    services.device = &device;
    services.network = &pump;
    engine::EngineOptions engineOptions;
    engineOptions.virtualTime = true;
    engineOptions.waitForTransfers = options.waitForTransfers;
    engine = std::make_unique<engine::Engine>(
        services,
        [this](engine::Screen& screen, engine::Services&) {
            caller = screen.Root().CreateChild("ApiCaller")->AddComponent<ApiCaller>();
        },
        engineOptions);
    engine->Frame();  // the caller wakes and starts
    PointAt(server.BaseUrl());
}

ApiHarness::~ApiHarness() {
    API::Unconfigure();
    core::UserManager::Bind(nullptr);
    // pump is declared after engine and would be destroyed first, so the engine is ended here
    // while its pump still exists.
    engine.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

void ApiHarness::PointAt(const std::string& baseUrl) { API::Configure(engine->services, baseUrl); }

engine::TaskHandle ApiHarness::Start(engine::Task task) { return caller->StartTask(std::move(task)); }

void ApiHarness::Run(engine::Task task, double maxSeconds) { RunUntilDone({Start(std::move(task))}, maxSeconds); }

void ApiHarness::RunUntilDone(const std::vector<engine::TaskHandle>& handles, double maxSeconds) {
    // Real time, since the engine's clock is virtual. Running out ends the loop without an error,
    // so a test must check the results itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    auto running = [&handles] {
        for (const auto& h : handles)
            if (h.Running()) return true;
        return false;
    };
    while (running() && std::chrono::steady_clock::now() < deadline) {
        engine->Frame();
        if (!engine->Options().waitForTransfers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace api
