#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engage/ServerPushService.h"
#include "engine/services/HttpClient.h"

namespace {

TEST(ServerPushService, ReadsEventBlocksAsTheStreamWritesThem) {
    struct Case {
        std::string block;
        bool hasData;
        std::int64_t id;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"id: 7\nevent: message\ndata: {\"a\":1}", true, 7, "{\"a\":1}"},
        {"id: 8\r\ndata: {\"b\":2}\r", true, 8, "{\"b\":2}"},
        {"id: 9\ndata: line one\ndata: line two", true, 9, "line one\nline two"},
        {": ping", false, 0, ""},
        {": connected\nretry: 2000", false, 0, ""},
        {"id: not-a-number\ndata: x", true, 0, "x"},
    };
    for (const auto& c : cases) {
        std::int64_t id = 0;
        std::string data;
        EXPECT_EQ(ServerPushService::ParseEvent(c.block, id, data), c.hasData) << c.block;
        EXPECT_EQ(id, c.id) << c.block;
        EXPECT_EQ(data, c.data) << c.block;
    }
}

TEST(ServerPushService, MessageReaderTakesOnlyWhatIsWellFormed) {
    auto full = ServerPushService::ReadMessage(
        R"({"Notification":{"Title":"T","Body":"B"},"Link":"vandrel://transactions","From":"vandrel-server",)"
        R"("Data":{"Kind":"BlindResult","AmountWon":"350","Count":5,"Nested":{"x":"y"}}})");
    ASSERT_TRUE(full);
    ASSERT_TRUE(full->notification);
    EXPECT_EQ(full->notification->title, "T");
    EXPECT_EQ(full->link, "vandrel://transactions");
    EXPECT_EQ(full->from, "vandrel-server");
    // A number reads as its text, as every answer of the game server does; an object is left out.
    EXPECT_EQ(full->data.size(), 3u);
    EXPECT_EQ(full->data.at("AmountWon"), "350");
    EXPECT_EQ(full->data.at("Count"), "5");

    auto dataOnly = ServerPushService::ReadMessage(R"({"Data":{"k":"v"}})");
    ASSERT_TRUE(dataOnly);
    EXPECT_FALSE(dataOnly->notification);
    EXPECT_FALSE(ServerPushService::ReadMessage("not json"));
    EXPECT_FALSE(ServerPushService::ReadMessage("[1,2]"));
    auto odd = ServerPushService::ReadMessage(R"({"Link":{"a":"b"},"Notification":"x"})");
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->link.empty());
    EXPECT_FALSE(odd->notification);
}

TEST(ServerPushService, UnreachableServerGivesAReason) {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("vandrel-push-service-" + std::to_string(rd()));
    engine::HttpClient http;
    ServerPushOptions options;
    options.serviceBaseURL = "http://127.0.0.1:1";  // nothing listens on port 1
    options.dataDir = dir;
    options.http = &http;
    {
        ServerPushService service(options);
        auto check = service.CheckAndFixDependencies();
        for (int i = 0; i < 200 && !check->Done(); ++i) http.Poll(true);
        ASSERT_TRUE(check->Done());
        EXPECT_EQ(check->status, engine::PushDependencyStatus::UnavailableOther);
        EXPECT_NE(check->reason.find("cannot be reached"), std::string::npos) << check->reason;
    }
    std::filesystem::remove_all(dir);
}

// A player token the server refuses is offered once, not every frame; other failures are tried
// again after growing waits.
TEST(ServerPushService, RegistrationBacksOffAndNeverRetriesARefusedToken) {
    std::atomic<int> calls{0};
    std::atomic<int> status{401};
    httplib::Server server;
    server.Post("/admin/api/Push/Register", [&](const httplib::Request&, httplib::Response& res) {
        ++calls;
        res.status = status.load();
        res.set_content(R"({"Status":"Error"})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("vandrel-push-backoff-" + std::to_string(rd()));
    engine::HttpClient http;
    std::string token = "first";
    ServerPushOptions options;
    options.serviceBaseURL = "http://127.0.0.1:" + std::to_string(port);
    options.dataDir = dir;
    options.http = &http;
    options.playerToken = [&] { return std::optional<std::string>(token); };
    options.retryFirstSeconds = 0.1;
    options.retryMaxSeconds = 0.4;
    {
        ServerPushService service(options);
        const auto pumpFor = [&](double seconds) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < end) {
                service.Pump();
                http.Poll(false);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
        pumpFor(0.5);
        EXPECT_EQ(calls.load(), 1) << "a refused token is not sent again";
        token = "second";
        pumpFor(0.3);
        EXPECT_EQ(calls.load(), 2) << "a new sign-in registers at once";

        // The server fails otherwise: waits of 0.1, 0.2, 0.4, 0.4 s between tries.
        status = 500;
        token = "third";
        pumpFor(1.3);
        EXPECT_GE(calls.load(), 2 + 3);
        EXPECT_LE(calls.load(), 2 + 6) << "the failed registration is tried again without waiting";
    }
    server.stop();
    serving.join();
    std::filesystem::remove_all(dir);
}

}  // namespace
