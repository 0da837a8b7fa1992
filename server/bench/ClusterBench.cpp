// Requests per second of a mixed workload (sign-in, balance, transaction list, a debit) from 32
// concurrent keep-alive clients spread over 1, 2 and 4 server processes on one PostgreSQL
// database.
#include "server/tests/ServerFarm.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace vserver::test;

constexpr int clients = 32;

struct Farm {
    int processes = 0;
    std::unique_ptr<ServerFarm> farm;
    std::vector<FarmPlayer> players;
};

// One farm at a time, made by the first thread of a run and kept for its other threads.
Farm& Current(int processes) {
    static std::mutex lock;
    static Farm current;
    std::lock_guard guard(lock);
    if (current.processes != processes) {
        current = {};
        current.farm = std::make_unique<ServerFarm>(processes, std::vector<std::string>{"--joining-bonus", "1000000"});
        current.processes = processes;
        for (int i = 0; i < clients; ++i)
            current.players.push_back(current.farm->SignUp(std::to_string(9400000000LL + i), i));
    }
    return current;
}

void BM_Processes(benchmark::State& state) {
    Farm& f = Current(static_cast<int>(state.range(0)));
    const auto i = static_cast<std::size_t>(state.thread_index());
    const FarmPlayer& p = f.players[i % f.players.size()];
    // Players on networks of their own: the per-address counts are theirs, not one for all.
    auto c = FarmClient(f.farm->Url(i), "127.0.0." + std::to_string(10 + i));
    httplib::Headers auth{{"Authorization", p.token}};
    const std::string id = std::to_string(p.id);
    const std::string login =
        "MobileNo=" + p.mobileNo + "&DeviceType=ANDROID&DeviceToken=b&IsPlayStore=false&IsGuest=False";
    const std::string balance = "/admin/api/Transaction/GetMyCoinTransactions/" + id;
    const std::string coins = "{\"UserId\":" + id + ",\"GameType\":0}";
    std::int64_t requests = 0, failures = 0;
    for (auto _ : state) {
        // A stake of its own each time: the same stake within a second is paid once.
        const std::string debit = "{\"UserId\":" + id +
                                  ",\"GameType\":0,\"Amount\":1,\"TransactionType\":0,\"Description\":\"x" +
                                  std::to_string(requests) + "\",\"UserNumberId\":0,\"ContestId\":0,\"IsBonus\":false}";
        auto a = c->Post("/admin/api/user/Login", login, "application/x-www-form-urlencoded");
        auto b = c->Get(balance, auth);
        auto d = c->Post("/admin/api/Transaction/GetMyCoins", auth, coins, "application/json");
        auto e = c->Post("/admin/api/Transaction/AddCoinTransaction", auth, debit, "application/json");
        failures +=
            (!a || a->status != 200) + (!b || b->status != 200) + (!d || d->status != 200) + (!e || e->status != 200);
        requests += 4;
    }
    state.SetItemsProcessed(requests);
    state.counters["failures"] = static_cast<double>(failures);
    // A rate of mostly failed requests is no measurement (the counter shows the odd one).
    if (failures * 100 > requests) state.SkipWithError((std::to_string(failures) + " requests failed").c_str());
}
BENCHMARK(BM_Processes)->Arg(1)->Arg(2)->Arg(4)->Threads(clients)->UseRealTime()->MinTime(2.0);

}  // namespace
