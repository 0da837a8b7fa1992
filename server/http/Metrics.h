#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace prometheus {
class Registry;
class Counter;
class Gauge;
template <typename T>
class Family;
class Histogram;
}  // namespace prometheus

namespace vserver {

class Database;

// What the database holds, read for a scrape: money is not counted in the process, whose counts
// would restart with it and differ between the processes of one database.
struct LedgerFigures {
    std::map<int, std::int64_t> balanceByWallet;  // game type -> credits less debits
    std::int64_t paymentsCompleted = 0;
    std::int64_t paymentsAmount = 0;
};

// The server's figures in Prometheus' text format, on prometheus-cpp's registry. Requests are
// counted by route (the registered path, never the raw one, so a client cannot mint series) and
// status.
class Metrics {
public:
    Metrics();
    ~Metrics();
    Metrics(const Metrics&) = delete;
    Metrics& operator=(const Metrics&) = delete;

    void Request(const std::string& route, int status, std::chrono::steady_clock::duration took);
    void DatabaseTime(std::chrono::steady_clock::duration took);
    void OtpSent();
    std::uint64_t RequestsAnswered() const { return requestsAnswered_.load(); }
    std::uint64_t OtpsSent() const { return otpsSentCount_.load(); }

    struct Live {
        int openPushStreams = 0;
        std::uint64_t otpDeliveryFailures = 0;
        LedgerFigures ledger;
    };
    std::string Text(const Live& live);

private:
    std::shared_ptr<prometheus::Registry> registry_;
    prometheus::Family<prometheus::Counter>& requests_;
    prometheus::Family<prometheus::Histogram>& latency_;
    prometheus::Counter& databaseSeconds_;
    prometheus::Counter& otpsSent_;
    prometheus::Gauge& pushStreams_;
    prometheus::Gauge& otpFailures_;
    prometheus::Family<prometheus::Gauge>& ledger_;
    prometheus::Gauge& paymentsCompleted_;
    prometheus::Gauge& paymentsAmount_;
    std::atomic<std::uint64_t> requestsAnswered_{0};
    std::atomic<std::uint64_t> otpsSentCount_{0};
};

// Reads the ledger's figures; they sum every row, so callers keep the answer a while.
LedgerFigures ReadLedgerFigures(Database& db);

// Empty when the database answers and holds this server's schema; otherwise what is wrong.
std::string HealthProblem(Database& db);

}  // namespace vserver
