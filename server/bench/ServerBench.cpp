// Requests per second of a mixed workload (sign-in, balance, transaction list) from 1 to 32
// concurrent keep-alive clients on loopback against one server, with reads on connections of
// their own beside the writer (readers:8, as served) and with every request taking its turn on
// the one connection (readers:0); and, as the floor, a bare "hello" route on the same transport
// (event loops, workers, the same clients).
#include "server/http/EventLoops.h"
#include "server/http/GameServer.h"
#include "server/http/HttpListener.h"
#include "server/http/Router.h"
#include "server/http/WorkerPool.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int accounts = 32;  // as many as the most client threads, each signed in as its own

struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<vserver::GameServer> server;
    struct Player {
        std::string mobileNo, userId, token;
    };
    std::vector<Player> players;
    std::mutex otpLock;
    std::string lastOtp;

    explicit Fixture(int readers) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("vandrel-server-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        vserver::GameServerOptions options;
        options.dbPath = (dir / "game.db").string();
        options.seed = 1;
        options.dbConnections = readers;
        options.settings.otpSendsPerHour = 1 << 30;  // every sign-in of the run sends a code
        options.settings.otpFirstWaitSeconds = 0;
        options.settings.otpRequestsPerAddressPerHour = 1 << 30;  // all clients share one address
        options.deliverOtp = [this](const std::string&, const std::string& code) {
            std::lock_guard guard(otpLock);
            lastOtp = code;
        };
        server = std::make_unique<vserver::GameServer>(std::move(options));
        server->Start();
        httplib::Client c("127.0.0.1", server->Port());
        for (int i = 0; i < accounts; ++i) {
            Player p;
            p.mobileNo = std::to_string(9400000000LL + i);
            c.Post("/admin/api/user/Signup",
                   "MobileNo=" + p.mobileNo + "&DeviceType=ANDROID&DeviceToken=b&IsPlayStore=false",
                   "application/x-www-form-urlencoded");
            std::string code;
            {
                std::lock_guard guard(otpLock);
                code = lastOtp;
            }
            auto otp = c.Post("/admin/api/user/OTP", "MobileNo=" + p.mobileNo + "&Otp=" + code,
                              "application/x-www-form-urlencoded");
            auto& body = otp->body;
            auto field = [&](const std::string& key) {
                std::size_t at = body.find("\"" + key + "\":") + key.size() + 3;
                if (body[at] == '"') return body.substr(at + 1, body.find('"', at + 1) - at - 1);
                return body.substr(at, body.find_first_of(",}", at) - at);
            };
            p.userId = field("UserId");
            p.token = field("Token");
            // A history of a couple of dozen rows, like a player after a few days.
            httplib::Headers auth{{"Authorization", p.token}};
            for (int k = 0; k < 20; ++k) {
                auto entry = c.Post("/admin/api/UserNumber/GetUserNumber", auth,
                                    "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":1,\"UserId\":" + p.userId + "}",
                                    "application/json");
                std::string e = entry->body.substr(entry->body.find("\"UserNumberId\":") + 15);
                e = e.substr(0, e.find(','));
                c.Post("/admin/api/Transaction/AddCoinTransaction", auth,
                       "{\"UserId\":" + p.userId +
                           ",\"GameType\":0,\"Amount\":100,\"TransactionType\":0,\"Description\":\"Seen Game Played\","
                           "\"UserNumberId\":" +
                           e + ",\"ContestId\":0,\"IsBonus\":false}",
                       "application/json");
            }
            players.push_back(p);
        }
    }
    ~Fixture() {
        server->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// One server for each way of reading, made by the first thread that asks and kept for the run.
Fixture& Shared(int readers) {
    static std::mutex lock;
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    std::lock_guard guard(lock);
    auto& fixture = fixtures[readers];
    if (!fixture) fixture = std::make_unique<Fixture>(readers);
    return *fixture;
}

void BM_MixedWorkload(benchmark::State& state) {
    Fixture& f = Shared(static_cast<int>(state.range(0)));
    const auto& p = f.players[static_cast<std::size_t>(state.thread_index()) % f.players.size()];
    httplib::Client c("127.0.0.1", f.server->Port());
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);  // as libcurl does
    httplib::Headers auth{{"Authorization", p.token}};
    const std::string login =
        "MobileNo=" + p.mobileNo + "&DeviceType=ANDROID&DeviceToken=b&IsPlayStore=false&IsGuest=False";
    const std::string balance = "/admin/api/Transaction/GetMyCoinTransactions/" + p.userId;
    const std::string coins = "{\"UserId\":" + p.userId + ",\"GameType\":0}";
    std::int64_t requests = 0, failures = 0;
    for (auto _ : state) {
        auto a = c.Post("/admin/api/user/Login", login, "application/x-www-form-urlencoded");
        auto b = c.Get(balance, auth);
        auto d = c.Post("/admin/api/Transaction/GetMyCoins", auth, coins, "application/json");
        failures += (!a || a->status != 200) + (!b || b->status != 200) + (!d || d->status != 200);
        requests += 3;
    }
    state.SetItemsProcessed(requests);
    state.counters["failures"] = static_cast<double>(failures);
    // A rate of mostly failed requests is no measurement (the counter shows the odd one).
    if (failures * 100 > requests) state.SkipWithError((std::to_string(failures) + " requests failed").c_str());
}
BENCHMARK(BM_MixedWorkload)
    ->ArgName("readers")
    ->Arg(0)
    ->Arg(8)
    ->Threads(1)
    ->Threads(4)
    ->Threads(16)
    ->Threads(32)
    ->UseRealTime()
    ->MinTime(2.0);

// The transport alone: one route that answers a fixed body, on the server's own loops and workers.
struct Hello {
    vserver::Router router;
    vserver::WorkerPool workers{16};
    vserver::EventLoops loops{2};
    vserver::HttpListener listener{router, workers, loops, {}};
    int port = 0;

    Hello() {
        router.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"Status\":\"OK\"}", "application/json");
        });
        port = listener.Listen("127.0.0.1", 0);
        loops.Start();
        listener.Start();
    }
    ~Hello() {
        listener.Stop();
        workers.Stop();
        loops.Stop();
    }
};

void BM_HelloServer(benchmark::State& state) {
    static Hello hello;
    httplib::Client c("127.0.0.1", hello.port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    std::int64_t requests = 0, failures = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            auto a = c.Get("/hello");
            failures += !a || a->status != 200;
        }
        requests += 3;
    }
    state.SetItemsProcessed(requests);
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_HelloServer)->Threads(1)->Threads(4)->Threads(16)->Threads(32)->UseRealTime()->MinTime(2.0);

}  // namespace
