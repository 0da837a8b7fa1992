#pragma once

#include "api/tests/RecordingServer.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/NetworkPump.h"
#include "engine/Task.h"
#include "engine/services/Device.h"
#include "engine/services/Http.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace api {

// The behaviour the calls of a test run on, as a controller's would.
class ApiCaller : public engine::Behaviour {};

// A headless engine on the virtual clock with the real services (HTTP on
// libcurl, a preference store in a fresh folder, the redacting log), the API
// pointed at a recording server on loopback.
class ApiHarness {
public:
    struct Options {
        // Each frame waits for the transfers in flight, as under the driver.
        bool waitForTransfers = true;
    };

    ApiHarness();
    explicit ApiHarness(Options options);
    ~ApiHarness();
    ApiHarness(const ApiHarness&) = delete;
    ApiHarness& operator=(const ApiHarness&) = delete;

    // Starts the call on the screen's caller and runs frames until it ended.
    void Run(engine::Task task, double maxSeconds = 30);
    engine::TaskHandle Start(engine::Task task);
    // Frames until the given tasks ended (or the time is up).
    void RunUntilDone(const std::vector<engine::TaskHandle>& handles, double maxSeconds = 30);
    void PointAt(const std::string& baseUrl);

    std::filesystem::path dataDir;
    RecordingServer server;
    engine::PreferenceStore prefs;
    engine::HttpClient http;
    engine::Log log;
    engine::Device device;
    std::unique_ptr<engine::Engine> engine;
    ApiCaller* caller = nullptr;  // replaced by every reload

private:
    class HttpPump : public engine::NetworkPump {
    public:
        explicit HttpPump(engine::HttpClient& client) : http(client) {}
        void Poll(bool waitForTransfers) override { http.Poll(waitForTransfers); }
        bool InFlight() const override { return http.InFlight() > 0; }

    private:
        engine::HttpClient& http;
    };
    HttpPump pump;
};

}  // namespace api
