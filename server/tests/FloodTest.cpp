// Many connections at once, as an attacker or a crowd of phones would open them: idle and
// half-sent push requests, trickling game requests, one device's many streams, the caps. Each
// attack is bounded in count and time and stays on loopback (127.0.0.0/8).
#include "server/tests/RawClient.h"
#include "server/tests/TestServer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace vserver::test {
namespace {

using namespace std::chrono_literals;

const char* kOperatorKey = "operator-key-for-tests-0123456789";
const std::string ordinaryPath = "/admin/api/User/getRemainingTime";

ServerSettings WithOperatorKey() {
    ServerSettings settings;
    settings.operatorKey = kOperatorKey;
    return settings;
}

// Both ends of every connection are in this process.
bool RaiseFileLimit(rlim_t wanted) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= wanted) return true;
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur >= wanted;
}

long Threads() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Threads:", 0) == 0) return std::stol(line.substr(8));
    return -1;
}

int PortOf(const std::string& url) {
    const auto colon = url.rfind(':');
    return std::stoi(url.substr(colon + 1, url.find('/', colon) - colon - 1));
}

std::string Device(TestServer& s, const std::string& mobileNo, const std::string& topic) {
    Player p = s.SignUp(mobileNo);
    Answer reg = s.PostJson("/admin/api/Push/Register", "{}", p.token);
    EXPECT_EQ(reg.Status(), "OK") << reg.body;
    if (reg.Status() != "OK") return "";
    std::string device = reg.Result()["DeviceToken"].GetString();
    EXPECT_EQ(s.PostJsonWith("/admin/api/Push/Subscribe", "{\"Topic\":\"" + topic + "\"}", {{"X-Device-Token", device}})
                  .Status(),
              "OK");
    return device;
}

Answer Publish(TestServer& s, const std::string& topic, const std::string& title) {
    return s.PostJsonWith("/admin/api/Push/Publish", "{\"Topic\":\"" + topic + "\",\"Title\":\"" + title + "\"}",
                          {{"X-Operator-Key", kOperatorKey}});
}

std::string StreamRequest(const std::string& device) {
    return "GET /push/stream HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + device + "\r\n\r\n";
}

// Ordinary requests on fresh connections from 127.0.0.1, each given three seconds; answers the
// slowest time, so a run can show it.
std::chrono::milliseconds ExpectOrdinaryRequestsAnswered(TestServer& s, int count,
                                                         std::chrono::milliseconds gap = 50ms) {
    std::chrono::milliseconds slowest{0};
    for (int i = 0; i < count; ++i) {
        httplib::Client c("127.0.0.1", s.Port());
        c.set_connection_timeout(3, 0);
        c.set_read_timeout(3, 0);
        const auto start = std::chrono::steady_clock::now();
        auto r = c.Get(ordinaryPath);
        slowest = std::max(
            slowest, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start));
        EXPECT_TRUE(r) << "request " << i << ": " << httplib::to_string(r.error());
        if (r) {
            EXPECT_EQ(r->status, 200);
        }
        std::this_thread::sleep_for(gap);
    }
    return slowest;
}

TEST(Flood, FiveThousandIdlePushConnectionsHoldNoThreads) {
    if (!RaiseFileLimit(12'000)) GTEST_SKIP() << "the file limit cannot reach 12000 here";
    TestServer s(1, WithOperatorKey(), [](GameServerOptions& o) { o.pushStreamsPerAddress = 250; });
    const std::string device = Device(s, "9300000101", "Crowd");
    RawClient stream(PortOf(s.PushStreamUrl()));
    ASSERT_TRUE(stream.Send(StreamRequest(device)));
    ASSERT_NE(stream.ReadUntil(": connected", 3s).find(": connected"), std::string::npos);

    const long before = Threads();
    // 20 addresses × 250: half send nothing, half a request line and one header, never the end.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 5000; ++i) {
        idle.push_back(
            std::make_unique<RawClient>(PortOf(s.PushStreamUrl()), "127.0.3." + std::to_string(1 + i / 250)));
        ASSERT_TRUE(idle.back()->Connected()) << i;
        if (i % 2) idle.back()->Send("GET /push/stream HTTP/1.1\r\nHost: x\r\n");
    }
    std::this_thread::sleep_for(300ms);
    const long during = Threads();
    EXPECT_LE(during, before + 2) << "threads before " << before << ", with 5000 idle connections " << during;

    const auto slowest = ExpectOrdinaryRequestsAnswered(s, 5);
    RecordProperty("slowest_ordinary_ms", static_cast<int>(slowest.count()));
    ASSERT_EQ(Publish(s, "Crowd", "still-here").Status(), "OK");
    EXPECT_NE(stream.ReadUntil("still-here", 3s).find("still-here"), std::string::npos);
    int open = 0;
    for (auto& c : idle) open += c->Closed() ? 0 : 1;
    EXPECT_EQ(open, 5000) << "idle connections are kept until their deadline, not refused";
}

TEST(Flood, TricklingGameConnectionsLeaveOrdinaryRequestsAnswered) {
    TestServer s(7, {}, [](GameServerOptions& o) { o.requestDeadline = 1000ms; });
    // 8 addresses × 32 connections (each address's whole share), each sending a header line every
    // 100 ms and connecting again when the server ends it at the deadline; for four seconds.
    std::vector<std::unique_ptr<RawClient>> slow(8 * 32);
    auto open = [&](std::size_t i) {
        slow[i] = std::make_unique<RawClient>(s.Port(), "127.0.4." + std::to_string(1 + i / 32));
        slow[i]->Send("GET " + ordinaryPath + " HTTP/1.1\r\n");
    };
    for (std::size_t i = 0; i < slow.size(); ++i) open(i);
    std::atomic<bool> stop{false};
    std::atomic<int> reconnects{0};
    std::thread trickle([&] {
        for (int line = 0; line < 40 && !stop; ++line) {
            for (std::size_t i = 0; i < slow.size(); ++i) {
                if (!slow[i]->Send("X-Slow-" + std::to_string(line) + ": 1\r\n")) {
                    open(i);
                    ++reconnects;
                }
            }
            std::this_thread::sleep_for(100ms);
        }
    });
    // Spread over three seconds, past the deadline, so some arrive as the slow ones connect again.
    const auto slowest = ExpectOrdinaryRequestsAnswered(s, 10, 300ms);
    stop = true;
    trickle.join();
    RecordProperty("slowest_ordinary_ms", static_cast<int>(slowest.count()));
    EXPECT_GT(reconnects.load(), 0) << "the deadline ended trickling requests";
}

TEST(Flood, ADeviceHoldsOneStreamTheNewestReplacesTheOld) {
    TestServer s(1, WithOperatorKey());
    const std::string device = Device(s, "9300000102", "One");
    std::vector<std::unique_ptr<RawClient>> streams;
    for (int i = 0; i < 5; ++i) {
        streams.push_back(std::make_unique<RawClient>(PortOf(s.PushStreamUrl())));
        ASSERT_TRUE(streams.back()->Send(StreamRequest(device)));
        ASSERT_NE(streams.back()->ReadUntil(": connected", 3s).find(": connected"), std::string::npos) << i;
    }
    EXPECT_EQ(s.OpenPushStreams(), 1);
    ASSERT_EQ(Publish(s, "One", "newest-only").Status(), "OK");
    EXPECT_NE(streams.back()->ReadUntil("newest-only", 3s).find("newest-only"), std::string::npos);
    for (int i = 0; i < 4; ++i) {
        const std::string rest = streams[static_cast<std::size_t>(i)]->ReadAll(1s);
        EXPECT_EQ(rest.find("newest-only"), std::string::npos) << i;
        EXPECT_TRUE(streams[static_cast<std::size_t>(i)]->Closed()) << "replaced stream " << i << " is ended";
    }
}

TEST(Flood, PushConnectionsOverTheCapsAreToldBusy) {
    struct Case {
        const char* name;
        int total, perAddress;
        std::vector<std::string> sources;  // connections, in order; the last is over a cap
    };
    const std::vector<Case> cases{
        {"per address", 100, 2, {"127.0.5.1", "127.0.5.1", "127.0.5.2", "127.0.5.1"}},
        {"in all", 3, 100, {"127.0.5.1", "127.0.5.2", "127.0.5.3", "127.0.5.4"}},
    };
    for (const Case& c : cases) {
        TestServer s(1, {}, [&](GameServerOptions& o) {
            o.pushStreams = c.total;
            o.pushStreamsPerAddress = c.perAddress;
        });
        std::vector<std::unique_ptr<RawClient>> held;
        for (const auto& source : c.sources)
            held.push_back(std::make_unique<RawClient>(PortOf(s.PushStreamUrl()), source));
        const std::string refused = held.back()->ReadAll(2s);
        EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << c.name << ": " << refused;
        for (std::size_t i = 0; i + 1 < held.size(); ++i) EXPECT_FALSE(held[i]->Closed()) << c.name << " " << i;
    }
}

TEST(Flood, MalformedStreamRequestsAreAnsweredAndClosed) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* status;  // the answer's first line starts so; empty: closed without one
    };
    const std::vector<Case> cases{
        {"not HTTP", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), "HTTP/1.1 400"},
        {"another path", "GET /push/other HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404"},
        {"another method", "POST /push/stream HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 404"},
        {"a body", "GET /push/stream HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 400"},
        {"headers too large", "GET /push/stream HTTP/1.1\r\nX-Pad: " + std::string(9000, 'a') + "\r\n\r\n",
         "HTTP/1.1 400"},
        {"a short token", "GET /push/stream HTTP/1.1\r\nAuthorization: Bearer abc\r\n\r\n", "HTTP/1.1 401"},
        {"an unknown token", StreamRequest(std::string(64, 'b')), "HTTP/1.1 401"},
    };
    TestServer s(1);
    for (const Case& c : cases) {
        RawClient client(PortOf(s.PushStreamUrl()));
        client.Send(c.bytes);
        const std::string answer = client.ReadAll(3s);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << c.name << ": " << answer;
        EXPECT_TRUE(client.Closed()) << c.name;
    }
    EXPECT_EQ(s.OpenPushStreams(), 0);
    ExpectOrdinaryRequestsAnswered(s, 1);
}

}  // namespace
}  // namespace vserver::test
