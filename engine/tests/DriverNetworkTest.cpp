#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/driver/Driver.h"
#include "engine/services/Http.h"
#include "engine/tests/TestScreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// Answers on loopback a little late, so a driver frame has to wait for it.
class SlowServer {
public:
    SlowServer() {
        server.Get("/answer", [](const httplib::Request& q, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            res.set_content(q.get_param_value("from"), "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowServer() {
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& from) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/answer?from=" + from;
    }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// One request, as the game sends them: from a timed task or with a callback.
struct Exchange {
    int64_t sentIn = -1;
    int64_t answeredIn = -1;
    std::string body;
};

struct Sender : Behaviour {
    bool withCallback = false;
    std::string clickUrl, updateUrl;
    int64_t updateSendsIn = -1;  // the frame whose Update sends
    Exchange click, update;

    void Start() override {
        gameObject->Find("send")->GetComponent<Button>()->onClick += [this] { Send(clickUrl, click); };
    }
    void Update() override {
        if (Time::frameCount == updateSendsIn) Send(updateUrl, update);
    }
    void Send(const std::string& url, Exchange& e) {
        e.sentIn = Time::frameCount;
        if (withCallback) {
            Services().http->Start(HttpRequest::Get(url), [&e](HttpResponse r) { Answered(e, r); });
        } else {
            StartTask(Await(url, &e));
        }
    }
    Task Await(std::string url, Exchange* e) {
        HttpResponse r = co_await Services().http->Send(HttpRequest::Get(url));
        Answered(*e, r);
    }
    static void Answered(Exchange& e, const HttpResponse& r) {
        e.answeredIn = Time::frameCount;
        e.body = r.transportError ? "transport error: " + r.error : r.body;
    }
};

// Driver mode: a request sent by a click handler (input phase) or by Update reaches its sender
// in the frame after the one that sent it, never in the same frame and never later.
TEST(DriverNetwork, AnswersReachTheirSenderInTheNextFrame) {
    SlowServer server;
    for (bool withCallback : {false, true}) {
        SCOPED_TRACE(withCallback ? "callback" : "task");
        HttpClient client(HttpClientOptions{10, "", "test", 1 << 20});
        Log log;
        log.SetEcho(false);
        Services services;
        services.log = &log;
        services.http = &client;
        services.network = &client;
        EngineOptions options;
        options.waitForTransfers = true;
        Engine engine(
            services,
            [](Screen& s, Services&) {
                GameObject* button = s.Root().CreateChild("send");
                button->rect.Place({0.5f, 0.5f}, {0, 0}, {300, 100});
                button->AddComponent<Image>();
                button->AddComponent<Button>();
                s.Root().AddComponent<Sender>();
            },
            options);
        Driver driver(engine);
        auto* sender = engine.MainScreen().Root().GetComponent<Sender>();
        sender->withCallback = withCallback;
        sender->clickUrl = server.Url("click");
        sender->updateUrl = server.Url("update");

        driver.Handle(R"({"op":"step","frames":2})");
        sender->updateSendsIn = 3;
        // The click's frame also runs Update: both requests go out in frame 3.
        EXPECT_EQ(driver.Handle(R"({"id":1,"op":"click","target":"/Root/send"})"), R"({"id":1,"ok":true})");
        EXPECT_EQ(sender->click.sentIn, 3);
        EXPECT_EQ(sender->update.sentIn, 3);
        EXPECT_EQ(sender->click.answeredIn, -1) << "answered in the frame that sent it";
        EXPECT_EQ(sender->update.answeredIn, -1) << "answered in the frame that sent it";
        driver.Handle(R"({"op":"step","frames":1})");
        EXPECT_EQ(sender->click.answeredIn, 4);
        EXPECT_EQ(sender->update.answeredIn, 4);
        EXPECT_EQ(sender->click.body, "click");
        EXPECT_EQ(sender->update.body, "update");

        // Sent apart: from Update in frame 6 and by a click in frame 8.
        sender->click = {};
        sender->update = {};
        sender->updateSendsIn = 6;
        driver.Handle(R"({"op":"step","frames":2})");
        EXPECT_EQ(sender->update.sentIn, 6);
        EXPECT_EQ(sender->update.answeredIn, -1);
        driver.Handle(R"({"op":"step","frames":1})");
        EXPECT_EQ(sender->update.answeredIn, 7);
        EXPECT_EQ(driver.Handle(R"({"id":2,"op":"click","target":"/Root/send"})"), R"({"id":2,"ok":true})");
        EXPECT_EQ(sender->click.sentIn, 8);
        EXPECT_EQ(sender->click.answeredIn, -1);
        driver.Handle(R"({"op":"step","frames":1})");
        EXPECT_EQ(sender->click.answeredIn, 9);
        EXPECT_EQ(sender->click.body, "click");
        EXPECT_FALSE(client.InFlight());
    }
}

}  // namespace
}  // namespace engine
