/*
 * Steps a real engine frame by frame against a loopback peer to pin down in which frame an awaited
 * HTTP answer arrives, and that a stopped or reloaded task is not resumed. The rig hands one
 * client to the engine as both its HTTP and its network service, and the screen builder adds a
 * component whose first update starts a coroutine that awaits the request. The tests then step the
 * engine and compare frame numbers, the answer and the client's transfer count.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "LoopbackPeers.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/services/Http.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

using testing_http::Running;
using testing_http::SilentListener;

// Sends one request from a timed task when it starts, and records what came back.
class Fetcher : public engine::Behaviour {
public:
    std::string url;
    std::optional<HttpResponse> answer;
    std::int64_t answeredInFrame = -1;
    std::int64_t sentInFrame = -1;
    static inline int resumes = 0;

    // Sent from the update phase, which runs after the frame's network phase.
    void Update() override {
        // The flag limits a component to one request, and the stored handle lets a test stop the
        // task.
        if (!sent) task = StartTask(Fetch());
        sent = true;
    }
    bool sent = false;
    engine::Task Fetch() {
        sentInFrame = engine::Time::frameCount;
        HttpResponse r = co_await Services().http->Send(HttpRequest::Get(url));
        ++resumes;
        answeredInFrame = engine::Time::frameCount;
        answer = std::move(r);
    }
    engine::TaskHandle task;
};

// Answers "/a" with an OK envelope.
struct OkServer : Running<httplib::Server> {
    OkServer() {
        server.Get("/a", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"Status\":\"OK\"}", "application/json");
        });
        Start();
    }
    std::string Url(const std::string& path) const { return Running::Url("http", path); }
};

struct Rig {
    Rig(const std::string& url, bool driverMode, double timeout = 30)
        : client(engine::HttpClientOptions{timeout, "", "test", 1 << 20}) {
        engine::Services services;
        services.http = &client;
        services.network = &client;
        engine::EngineOptions options;
        options.waitForTransfers = driverMode;
        eng = std::make_unique<engine::Engine>(
            services,
            [this, url](engine::Screen& screen, engine::Services&) {
                // A reload runs this builder again, so fetcher then points at the new screen's
                // component. The url is captured by copy because the constructor's argument is
                // gone by that time.
                fetcher = screen.Root().CreateChild("fetcher")->AddComponent<Fetcher>();
                fetcher->url = url;
            },
            options);
    }
    HttpClient client;
    // Declared after client so that it is destroyed first, while the client its services point to
    // still exists.
    std::unique_ptr<engine::Engine> eng;
    Fetcher* fetcher = nullptr;
};

}  // namespace

TEST(HttpInTheFrameLoop, DriverModeAnswersInTheNextFrame) {
    OkServer server;
    Rig rig(server.Url("/a"), true);
    rig.eng->Step(1);
    ASSERT_EQ(rig.fetcher->sentInFrame, 1);
    EXPECT_TRUE(rig.client.InFlight());
    rig.eng->Step(1);
    ASSERT_TRUE(rig.fetcher->answer);
    EXPECT_EQ(rig.fetcher->answeredInFrame, 2);
    EXPECT_EQ(rig.fetcher->answer->body, "{\"Status\":\"OK\"}");
    EXPECT_FALSE(rig.client.InFlight());
}

TEST(HttpInTheFrameLoop, StoppedTaskAndReloadedScreenAreNeverResumed) {
    SilentListener silent;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.port) + "/x";
    // The counter is static, so it outlives both rigs and must start from zero here.
    Fetcher::resumes = 0;
    {
        Rig rig(url, false);
        rig.eng->Step(1);
        ASSERT_EQ(rig.client.TransferCount(), 1u);
        rig.fetcher->task.Stop();
        rig.eng->Step(2);
        EXPECT_EQ(rig.client.TransferCount(), 0u);  // cancelled with the task's frame
    }
    {
        Rig rig(url, false);
        rig.eng->Step(1);
        ASSERT_EQ(rig.client.TransferCount(), 1u);
        rig.eng->MainScreen().RequestReload();
        rig.eng->Step(1);
        EXPECT_EQ(rig.client.TransferCount(), 0u);  // cancelled with the old screen
        rig.eng->Step(1);
        EXPECT_EQ(rig.client.TransferCount(), 1u);  // the new screen's own request
    }
    EXPECT_EQ(Fetcher::resumes, 0);
}
