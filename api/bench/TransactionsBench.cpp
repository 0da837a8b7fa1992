// The whole wallet call on a 10,000-row and a 1,000-row answer from the loopback server
// (request, transfer, parse, rows) against a bare libcurl transfer of the
// same bytes in the same run. Report: API time / bare time.
#include "api/API.h"
#include "api/records/GetMyTransactions.h"
#include "api/records/TransactionRows.h"
#include "api/tests/ApiHarness.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>

// Every allocation of the process counted, so the benchmark can tell allocations per call.
namespace {
std::atomic<std::uint64_t> allocations{0};
}

// g++ sees the replaced pair as mismatched once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace api {
namespace {

// What the client keeps of a longer list (api/API.cpp).
constexpr int keptRows = 1000;

std::string Rows(int rowCount) {
    std::string body =
        R"({"Status":"OK","Result":{"TotalCoin":"123456","Winning":"900","LastMonthWinning":"40","CoinList":[)";
    for (int i = 0; i < rowCount; ++i) {
        if (i) body += ',';
        body += R"({"CoinTransactionId":)" + std::to_string(100000 + i) +
                R"(,"UserId":42,"GameType":0,"TransactionType":)" + std::to_string(i % 2) + R"(,"Amount":)" +
                std::to_string(100 * (1 + i % 10)) + R"(,"TransactionDate":"2024-05-06T10:)" +
                std::to_string(10 + i % 50) +
                R"(:00","Description":"Seen Game Played","IsBonus":false,"UserNumberId":)" +
                std::to_string(500000 + i) + R"(,"RefNumber":null})";
    }
    body += "]}}";
    return body;
}

struct Shared {
    explicit Shared(int rows) : rowCount(rows) {
        // A content type the server does not compress: both clients then get
        // the same bytes (the game client asks for gzip or brotli, curl alone
        // does not, and compressing 2 MB dwarfs everything measured here).
        harness.server.AnswerAll({200, Rows(rows), "application/vnd.vandrel.rows"});
        harness.log.SetEcho(false);
    }
    int rowCount;
    ApiHarness harness;
};

// One answer of each size, made once: 10,000 rows (2 MB, of which the client keeps 1,000) and
// 1,000 rows (all kept).
Shared& Fixture(int rows) {
    static std::map<int, std::unique_ptr<Shared>> fixtures;
    auto& f = fixtures[rows];
    if (!f) f = std::make_unique<Shared>(rows);
    // Each harness points the API at its own server; the one measured must be the one used.
    f->harness.PointAt(f->harness.server.BaseUrl());
    return *f;
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The same request and answer bytes through libcurl's easy interface alone.
class BareTransfer {
public:
    explicit BareTransfer(const std::string& baseUrl)
        : url(baseUrl + "/admin/api/Transaction/GetMyCoins"),
          curl(curl_easy_init()),
          headers(curl_slist_append(nullptr, "Content-Type: application/json")) {}
    ~BareTransfer() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
    bool Run() {
        answer.clear();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        return curl_easy_perform(curl) == CURLE_OK;
    }
    std::string answer;

private:
    std::string url;
    std::string body = R"({"UserId":42,"GameType":0})";
    CURL* curl;
    curl_slist* headers;
};

void BM_BareCurlTransfer(benchmark::State& state) {
    BareTransfer bare(Fixture(static_cast<int>(state.range(0))).harness.server.BaseUrl());
    for (auto _ : state) {
        if (!bare.Run()) state.SkipWithError("bare transfer failed");
        benchmark::DoNotOptimize(bare.answer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bare.answer.size()));
}

// Both in each iteration, so the ratio compares like with like.
void BM_RatioToBareTransfer(benchmark::State& state) {
    auto& f = Fixture(static_cast<int>(state.range(0)));
    BareTransfer bare(f.harness.server.BaseUrl());
    double bareSeconds = 0;
    double apiSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bare.Run();
        auto t1 = std::chrono::steady_clock::now();
        f.harness.Run(API::GetMyTransactionsEnumerator("42", 0, [](bool) {}));
        auto t2 = std::chrono::steady_clock::now();
        bareSeconds += std::chrono::duration<double>(t1 - t0).count();
        apiSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["ratio"] = apiSeconds / bareSeconds;
    state.counters["bare_ms"] = 1000 * bareSeconds / static_cast<double>(state.iterations());
    state.counters["api_ms"] = 1000 * apiSeconds / static_cast<double>(state.iterations());
}

void BM_GetMyTransactionsEnumerator(benchmark::State& state) {
    auto& f = Fixture(static_cast<int>(state.range(0)));
    bool success = false;
    // A first call fills the rows; the measured ones refresh them, as the wallet screen does.
    f.harness.Run(API::GetMyTransactionsEnumerator("42", 0, [](bool) {}));
    const std::uint64_t before = allocations.load();
    for (auto _ : state) {
        success = false;
        f.harness.Run(API::GetMyTransactionsEnumerator("42", 0, [&success](bool ok) { success = ok; }));
        if (!success ||
            TransactionRows::transactionsDict.size() != static_cast<std::size_t>(std::min(f.rowCount, keptRows)))
            state.SkipWithError("the call did not fill its rows");
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

}  // namespace
}  // namespace api

BENCHMARK(api::BM_BareCurlTransfer)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(api::BM_GetMyTransactionsEnumerator)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(api::BM_RatioToBareTransfer)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();
