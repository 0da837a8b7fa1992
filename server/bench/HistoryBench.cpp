// What a request costs as the players' histories grow, and what the bare HTTP layer serves:
// - BM_GrowingHistories: 100,000 requests of play (sign-in, entry, stake, balance) by a few players
//   whose ledgers grow by a row every four requests; the process's CPU per request in the first
//   and the last tenth (the client threads are in the process too, at a steady cost per request).
// - BM_Balance: the balance request of a player with 1 and with 10,000 ledger rows.
// - BM_BareServer: a cpp-httplib server answering a fixed body, the ceiling of the HTTP layer.
#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/http/GameServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::filesystem::path FreshDir(const char* what) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / (std::string(what) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Field(const std::string& body, const std::string& key) {
    const std::size_t found = body.find("\"" + key + "\":");
    if (found == std::string::npos) return "";
    const std::size_t at = found + key.size() + 3;
    if (body[at] == '"') return body.substr(at + 1, body.find('"', at + 1) - at - 1);
    return body.substr(at, body.find_first_of(",}", at) - at);
}

struct Player {
    std::string mobileNo, userId, token;
};

struct Server {
    std::filesystem::path dir;
    std::unique_ptr<vserver::GameServer> server;
    std::mutex otpLock;
    std::string lastOtp;

    Server() : dir(FreshDir("vandrel-history-bench")) { Start(); }
    ~Server() {
        if (server) server->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string Db() const { return (dir / "game.db").string(); }
    void Start() {
        vserver::GameServerOptions options;
        options.dbPath = Db();
        options.seed = 1;
        options.settings.otpSendsPerHour = 1 << 30;
        options.settings.otpFirstWaitSeconds = 0;
        options.settings.otpRequestsPerAddressPerHour = 1 << 30;
        options.deliverOtp = [this](const std::string&, const std::string& code) {
            std::lock_guard guard(otpLock);
            lastOtp = code;
        };
        server = std::make_unique<vserver::GameServer>(std::move(options));
        server->Start();
    }
    void Restart() {
        server->Stop();
        server.reset();
        Start();
    }
    Player SignUp(httplib::Client& c, long long number) {
        Player p;
        p.mobileNo = std::to_string(number);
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
        if (otp) {
            p.userId = Field(otp->body, "UserId");
            p.token = Field(otp->body, "Token");
        }
        return p;
    }
};

// One round of play: 4 requests, one new ledger row. False when any failed.
bool PlayRound(httplib::Client& c, const Player& p) {
    httplib::Headers auth{{"Authorization", p.token}};
    auto login = c.Post("/admin/api/user/Login",
                        "MobileNo=" + p.mobileNo + "&DeviceType=ANDROID&DeviceToken=b&IsPlayStore=false&IsGuest=False",
                        "application/x-www-form-urlencoded");
    auto entry =
        c.Post("/admin/api/UserNumber/GetUserNumber", auth,
               "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":1,\"UserId\":" + p.userId + "}", "application/json");
    if (!login || login->status != 200 || !entry || entry->status != 200) return false;
    auto stake = c.Post("/admin/api/Transaction/AddCoinTransaction", auth,
                        "{\"UserId\":" + p.userId +
                            ",\"GameType\":0,\"Amount\":100,\"TransactionType\":0,\"Description\":\"Seen Game "
                            "Played\",\"UserNumberId\":" +
                            Field(entry->body, "UserNumberId") + ",\"ContestId\":0,\"IsBonus\":false}",
                        "application/json");
    auto balance = c.Get("/admin/api/Transaction/GetMyCoinTransactions/" + p.userId, auth);
    return stake && stake->status == 200 && balance && balance->status == 200;
}

// Coins enough for every stake of the run, straight into the ledger.
void Fund(vserver::Database& db, const std::string& userId, int rows, std::int64_t amount) {
    db.Begin();
    for (int i = 0; i < rows; ++i) {
        db.Prepare(
              "INSERT INTO transactions (user_id, game_type, transaction_type, amount, created_at, description, "
              "is_bonus, user_number_id, contest_id, kind) VALUES (?, 0, 1, ?, ?, 'Bonus', 1, 0, 0, 'bonus')")
            .Bind(static_cast<std::int64_t>(std::stoll(userId)))
            .Bind(amount)
            .Bind(static_cast<std::int64_t>(1'700'000'000 + i))
            .Run();
    }
    db.Commit();
}

void BM_GrowingHistories(benchmark::State& state) {
    constexpr int players = 10, requests = 100'000, rounds = requests / 4;
    Server s;
    httplib::Client c("127.0.0.1", s.server->Port());
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    std::vector<Player> ps;
    for (int i = 0; i < players; ++i) ps.push_back(s.SignUp(c, 9500000000LL + i));
    {
        auto db = vserver::Database::Open(s.Db());
        for (const Player& p : ps) Fund(*db, p.userId, 1, 100LL * rounds);
    }
    s.Restart();  // the rows above went past the server
    httplib::Client client("127.0.0.1", s.server->Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    for (auto _ : state) {
        std::vector<double> tenths;
        int failures = 0;
        double mark = ProcessCpuSeconds();
        for (int r = 0; r < rounds; ++r) {
            failures += PlayRound(client, ps[static_cast<std::size_t>(r % players)]) ? 0 : 1;
            if ((r + 1) % (rounds / 10) == 0) {
                const double now = ProcessCpuSeconds();
                tenths.push_back((now - mark) / (rounds / 10 * 4));
                mark = now;
            }
        }
        if (failures * 100 > rounds) {
            state.SkipWithError((std::to_string(failures) + " rounds failed").c_str());
            return;
        }
        state.counters["first_tenth_us"] = tenths.front() * 1e6;
        state.counters["last_tenth_us"] = tenths.back() * 1e6;
        state.counters["last_over_first"] = tenths.back() / tenths.front();
        state.counters["rows_per_player"] = rounds / players;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * requests);
}
BENCHMARK(BM_GrowingHistories)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Balance(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Server s;
    httplib::Client c("127.0.0.1", s.server->Port());
    Player p = s.SignUp(c, 9600000000LL);
    {
        auto db = vserver::Database::Open(s.Db());
        Fund(*db, p.userId, rows - 1, 5);  // the joining bonus is the first row
    }
    s.Restart();
    httplib::Client client("127.0.0.1", s.server->Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    httplib::Headers auth{{"Authorization", p.token}};
    const std::string path = "/admin/api/Transaction/GetMyCoinTransactions/" + p.userId;
    std::int64_t failures = 0;
    for (auto _ : state) {
        auto b = client.Get(path, auth);
        failures += !b || b->status != 200;
    }
    if (failures > 0) state.SkipWithError((std::to_string(failures) + " requests failed").c_str());
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Balance)->ArgName("rows")->Arg(1)->Arg(10'000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

struct Bare {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    Bare() {
        http.new_task_queue = [] { return new httplib::ThreadPool(64); };
        http.set_tcp_nodelay(true);
        http.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"Status\":\"OK\"}", "application/json");
        });
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Bare() {
        http.stop();
        thread.join();
    }
};

// The same keep-alive clients as the mixed workload, each request a fixed answer.
void BM_BareServer(benchmark::State& state) {
    static Bare bare;
    httplib::Client c("127.0.0.1", bare.port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    std::int64_t requests = 0, failures = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            auto r = c.Get("/hello");
            failures += !r || r->status != 200;
        }
        requests += 3;
    }
    state.SetItemsProcessed(requests);
    if (failures * 100 > requests) state.SkipWithError((std::to_string(failures) + " requests failed").c_str());
}
BENCHMARK(BM_BareServer)->Threads(1)->Threads(32)->UseRealTime()->MinTime(2.0);

}  // namespace
