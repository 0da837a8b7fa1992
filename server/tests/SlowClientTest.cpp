// Clients that send slowly or not at all, against a server with few workers. Every attack here
// is bounded: a fixed number of connections, for at most a few seconds, on loopback only.
#include "server/tests/RawClient.h"
#include "server/tests/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace vserver::test {
namespace {

using namespace std::chrono_literals;

const std::string ordinaryPath = "/admin/api/User/getRemainingTime";

// Ordinary requests on fresh connections, each allowed three seconds (less than the slow
// clients would hold a worker without the guards): every one must be answered.
void ExpectOrdinaryRequestsAnswered(TestServer& s, int count) {
    httplib::Client c("127.0.0.1", s.Port());
    c.set_connection_timeout(3, 0);
    c.set_read_timeout(3, 0);
    for (int i = 0; i < count; ++i) {
        auto r = c.Get(ordinaryPath);
        ASSERT_TRUE(r) << "request " << i << ": " << httplib::to_string(r.error());
        EXPECT_EQ(r->status, 200);
        std::this_thread::sleep_for(50ms);
    }
}

TEST(SlowClients, TricklingHeadersHoldNoWorkerPastTheDeadline) {
    TestServer s(7, {}, [](GameServerOptions& o) {
        o.threads = 8;
        o.connectionsPerAddress = 4;
        o.requestDeadline = 1000ms;
    });
    // Twenty connections from one address, more than the workers, each sending a header line every
    // 100 ms for up to six seconds.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawClient>(s.Port(), "127.0.0.2"));
        ASSERT_TRUE(slow.back()->Connected());
        slow.back()->Send("GET " + ordinaryPath + " HTTP/1.1\r\n");
    }
    auto start = std::chrono::steady_clock::now();
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        for (int line = 0; line < 60 && !stop; ++line) {
            for (auto& c : slow) c->Send("X-Slow-" + std::to_string(line) + ": 1\r\n");
            std::this_thread::sleep_for(100ms);
        }
    });
    ExpectOrdinaryRequestsAnswered(s, 10);
    // Well past the deadline, yet before the trickle would have ended by itself.
    std::this_thread::sleep_until(start + 4000ms);
    int closed = 0;
    for (auto& c : slow) closed += c->Closed() ? 1 : 0;
    stop = true;
    trickle.join();
    EXPECT_EQ(closed, 20) << "every trickling connection was ended by the server";
}

TEST(SlowClients, IdleConnectionsGiveTheirWorkersUp) {
    TestServer s(7, {}, [](GameServerOptions& o) {
        o.threads = 8;
        o.connectionsPerAddress = 8;
        o.keepAlive = 8000ms;  // each idle connection alone could otherwise hold a worker this long
    });
    // Forty connections from five addresses that never send: five times the workers.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int address = 2; address <= 6; ++address) {
        for (int i = 0; i < 8; ++i) {
            idle.push_back(std::make_unique<RawClient>(s.Port(), "127.0.0." + std::to_string(address)));
            ASSERT_TRUE(idle.back()->Connected());
        }
    }
    std::this_thread::sleep_for(200ms);
    ExpectOrdinaryRequestsAnswered(s, 10);
}

TEST(SlowClients, OrdinaryClientsKeepTheirConnectionForManyRequests) {
    // The guards must not cost a client its keep-alive connection, nor requests sent back to back.
    TestServer s(7, {}, [](GameServerOptions& o) { o.threads = 8; });
    RawClient c(s.Port());
    const std::string request = "GET " + ordinaryPath + " HTTP/1.1\r\nHost: x\r\n\r\n";
    c.Send(request + request + "GET " + ordinaryPath + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::string answers = c.ReadAll(3s);
    int count = 0;
    for (std::size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos;
         at = answers.find("HTTP/1.1 200", at + 1))
        ++count;
    EXPECT_EQ(count, 3) << answers;
}

}  // namespace
}  // namespace vserver::test
