/*
 * Checks the push service from its two static readers up to whole conversations with local HTTP
 * servers. The conversation cases run the service as the frame loop would: Pump lets it start
 * work, polling the shared HTTP client moves the requests on, and the case then looks at what the
 * server saw or what was stored. Handlers run on server threads, so whatever they share with the
 * case is atomic or behind a lock. Every service lives in an inner scope, so that it ends before
 * its folder is removed.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engage/ServerPushService.h"
#include "engine/services/HttpClient.h"
#include "engine/services/PreferenceStore.h"

namespace {

TEST(ServerPushService, ReadsEventBlocksAsTheStreamWritesThem) {
    struct Case {
        std::string block;
        bool hasData;
        std::int64_t id;
        std::string data;
    };
    // In order: a plain event, one with carriage returns, data over two lines joined by a newline,
    // two blocks without data, and an id that is not a number. The last still delivers its data,
    // with the id at 0.
    const std::vector<Case> cases = {
        {"id: 7\nevent: message\ndata: {\"a\":1}", true, 7, "{\"a\":1}"},
        {"id: 8\r\ndata: {\"b\":2}\r", true, 8, "{\"b\":2}"},
        {"id: 9\ndata: line one\ndata: line two", true, 9, "line one\nline two"},
        {": ping", false, 0, ""},
        {": connected\nretry: 2000", false, 0, ""},
        {"id: not-a-number\ndata: x", true, 0, "x"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, because ParseEvent writes through both references and a value from
        // the block before would spoil the comparison.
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
    // Members of the wrong type are dropped one by one and do not make the message unreadable,
    // unlike text that is no JSON object at all.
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
        // The check completes while the client is polled, so the loop has to drive it; 200 rounds
        // bound the wait if no answer comes.
        for (int i = 0; i < 200 && !check->Done(); ++i) http.Poll(true);
        ASSERT_TRUE(check->Done());
        EXPECT_EQ(check->status, engine::PushDependencyStatus::UnavailableOther);
        EXPECT_NE(check->reason.find("cannot be reached"), std::string::npos) << check->reason;

        // The server named later (at a first start's question) is the one asked from then on.
        httplib::Server server;
        server.Get("/admin/api/Push/Status", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"Status":"OK"})", "application/json");
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        std::thread serving([&] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        service.SetServer("http://127.0.0.1:" + std::to_string(port));
        auto again = service.CheckAndFixDependencies();
        for (int i = 0; i < 200 && !again->Done(); ++i) http.Poll(true);
        EXPECT_EQ(again->status, engine::PushDependencyStatus::Available) << again->reason;
        // listen_after_bind returns once the server is stopped, which lets the join finish;
        // joining first would wait forever.
        server.stop();
        serving.join();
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
    // Reads the variable through a reference on each call, so assigning token below acts as a new
    // sign-in without touching the service.
    options.playerToken = [&] { return std::optional<std::string>(token); };
    options.retryFirstSeconds = 0.1;
    options.retryMaxSeconds = 0.4;
    {
        ServerPushService service(options);
        // Pump and Poll have to take turns: the first starts a registration, the second brings its
        // answer back, and the next Pump acts on the outcome.
        const auto pumpFor = [&](double seconds) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < end) {
                service.Pump();
                http.Poll(false);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
        pumpFor(0.5);
        // Half a second would hold several tries at a first wait of 0.1 s, so a single call shows
        // that the refusal was not put on the retry timer.
        EXPECT_EQ(calls.load(), 1) << "a refused token is not sent again";
        token = "second";
        pumpFor(0.3);
        EXPECT_EQ(calls.load(), 2) << "a new sign-in registers at once";

        // The server fails otherwise: waits of 0.1, 0.2, 0.4, 0.4 s between tries.
        status = 500;
        // Set after the status, so the third token never meets a 401, which would end its tries at
        // once.
        token = "third";
        pumpFor(1.3);
        // Two calls came before. With instant answers the third token is tried at 0, 0.1, 0.3, 0.7
        // and 1.1 s, five times within 1.3 s, so 7 calls in all. The bounds of 5 and 8 leave room
        // for timing.
        EXPECT_GE(calls.load(), 2 + 3);
        EXPECT_LE(calls.load(), 2 + 6) << "the failed registration is tried again without waiting";
    }
    server.stop();
    serving.join();
    std::filesystem::remove_all(dir);
}

// A stand-in of the game server's push routes: registration, one event per stream connection,
// and unlinking, with what the device sent kept for the test.
class PushServer {
public:
    // The routes are set up before the port is known. That works because Url is called when a
    // request comes in, and port_ is filled before the serving thread starts.
    explicit PushServer(std::string eventId) : eventId_(std::move(eventId)) {
        server_.Post("/admin/api/Push/Register", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                R"({"Status":"OK","Result":{"DeviceToken":"dev-1","StreamUrl":")" + Url() + R"(/push/stream"}})",
                "application/json");
        });
        server_.Get("/push/stream", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard guard(lock_);
                lastEventIds_.push_back(req.get_header_value("Last-Event-ID"));
            }
            // One event and then the end of the answer: the stream closes and the link connects
            // again, which gives the case its reconnects. The blank line ends the event block.
            const std::string event = "id: " + eventId_ + "\ndata: {\"Data\":{\"Kind\":\"BlindResult\"}}\n\n";
            res.set_content(event, "text/event-stream");
        });
        server_.Post("/admin/api/Push/Unlink", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard guard(lock_);
                unlinked_.push_back(req.get_header_value("X-Device-Token"));
            }
            res.set_content(R"({"Status":"OK"})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        serving_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PushServer() {
        server_.stop();
        serving_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Returns a copy made under the lock, as a handler may add to the list at the same time.
    std::vector<std::string> LastEventIds() {
        std::lock_guard guard(lock_);
        return lastEventIds_;
    }
    std::vector<std::string> Unlinked() {
        std::lock_guard guard(lock_);
        return unlinked_;
    }

private:
    std::string eventId_;
    httplib::Server server_;
    int port_ = 0;
    std::thread serving_;
    std::mutex lock_;
    std::vector<std::string> lastEventIds_;
    std::vector<std::string> unlinked_;
};

// Event ids beyond 32 bits are kept whole, through a restart; signing out unlinks the device.
TEST(ServerPushService, KeepsSixtyFourBitEventIdsAndUnlinksTheDeviceAtSignOut) {
    // The id does not fit in 32 bits: cut to that size, 9999999999 less twice 4294967296 would
    // leave 1410065407, the number named in a message below.
    PushServer server("9999999999");
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("vandrel-push-ids-" + std::to_string(rd()));
    engine::PreferenceStore prefs(dir);
    engine::HttpClient http;
    std::string token = "player-token";
    ServerPushOptions options;
    options.serviceBaseURL = server.Url();
    options.dataDir = dir;
    options.http = &http;
    options.prefs = &prefs;
    options.playerToken = [&] { return std::optional<std::string>(token); };
    options.retryFirstSeconds = 0.05;
    options.retryMaxSeconds = 0.05;
    // Drives the service until the condition holds or ten seconds pass. The condition is asked
    // once more at the end, so the result tells whether it holds, not whether time was left.
    auto pumpUntil = [&](ServerPushService& service, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            service.Pump();
            http.Poll(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };

    // A store from before kept the id as a 32-bit integer: it is still read.
    prefs.SetInt("push_last_event_id", 17);
    {
        ServerPushService service(options);
        std::vector<std::string> ids;
        service.SetHandlers([&](const std::string&, const engine::PushMessage& m) { ids.push_back(m.messageId); }, {});
        ASSERT_TRUE(pumpUntil(service, [&] { return !ids.empty(); })) << "no message came";
        EXPECT_EQ(ids.front(), "9999999999");
        // The first connection asks with the stored 17; the handled event then replaces it in the
        // preferences, as text.
        EXPECT_EQ(server.LastEventIds().front(), "17");
        EXPECT_EQ(prefs.GetString("push_last_event_id"), "9999999999");
        // The stream sends it again on each reconnect: handled once.
        ASSERT_TRUE(pumpUntil(service, [&] { return server.LastEventIds().size() >= 3; }));
        EXPECT_EQ(server.LastEventIds().back(), "9999999999") << "not 1410065407";
        EXPECT_EQ(ids.size(), 1u);

        // The callback now returns an empty token rather than none, and this too counts as signed
        // out.
        token.clear();
        ASSERT_TRUE(pumpUntil(service, [&] { return !server.Unlinked().empty(); })) << "signed out, still linked";
        EXPECT_EQ(server.Unlinked(), std::vector<std::string>{"dev-1"});
    }
    // After a restart the stream goes on from the last id.
    token = "player-token";
    {
        // The count so far is the index of the first connection the new service makes. The new
        // service gets its state from the preferences and the folder, so the id it sends shows
        // what was stored, and that unlinking did not clear it.
        const std::size_t before = server.LastEventIds().size();
        ServerPushService service(options);
        ASSERT_TRUE(pumpUntil(service, [&] { return server.LastEventIds().size() > before; }));
        EXPECT_EQ(server.LastEventIds()[before], "9999999999");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
