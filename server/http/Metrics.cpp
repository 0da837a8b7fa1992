/*
 * Keeps the server's Prometheus figures and answers a scrape with them as text. Requests, database
 * time and one-time passwords are counted as they happen, straight into series held by one
 * registry. Push streams, delivery failures and the ledger are gauges that are only copied in when
 * Text is called, from a Live the caller has filled. ReadLedgerFigures supplies the ledger part of
 * it from the database, so Text itself runs no query. HealthProblem stands apart and touches no
 * metric.
 */
#include "server/http/Metrics.h"

#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/game/Schema.h"

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <exception>

namespace vserver {
namespace {

// Prometheus durations are in seconds as a double: 250 ms becomes 0.25.
double Seconds(std::chrono::steady_clock::duration took) { return std::chrono::duration<double>(took).count(); }

// The label value for a game type. 0 and 1 are the same two keys that ReadLedgerFigures presets.
const char* WalletName(int gameType) {
    switch (gameType) {
        case 0:
            return "coins";
        case 1:
            return "rupees";
        default:
            return "other";
    }
}

// From a millisecond to ten seconds: a request's answer, whether read from memory or waiting on
// a busy database.
const prometheus::Histogram::BucketBoundaries kLatencyBuckets{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                                              0.25,  0.5,    1,     2.5,  5,     10};

}  // namespace

// registry_ is the first member and must stay so: every other initialiser registers with it, and
// the references kept here point at objects the registry owns. Add({}) makes the one unlabelled
// series at once, so it shows as 0 before the first event. requests_, latency_ and ledger_ stay
// families because their labels are known only later.
Metrics::Metrics()
    : registry_(std::make_shared<prometheus::Registry>()),
      requests_(prometheus::BuildCounter()
                    .Name("vandrel_requests_total")
                    .Help("Requests answered, by route and HTTP status")
                    .Register(*registry_)),
      latency_(prometheus::BuildHistogram()
                   .Name("vandrel_request_duration_seconds")
                   .Help("Time from a whole request to its answer, by route")
                   .Register(*registry_)),
      databaseSeconds_(prometheus::BuildCounter()
                           .Name("vandrel_database_seconds_total")
                           .Help("Time spent in database transactions, retries included")
                           .Register(*registry_)
                           .Add({})),
      otpsSent_(prometheus::BuildCounter()
                    .Name("vandrel_otps_sent_total")
                    .Help("One-time passwords handed to delivery")
                    .Register(*registry_)
                    .Add({})),
      pushStreams_(prometheus::BuildGauge()
                       .Name("vandrel_push_streams_open")
                       .Help("Push streams open on this process")
                       .Register(*registry_)
                       .Add({})),
      otpFailures_(prometheus::BuildGauge()
                       .Name("vandrel_otp_delivery_failures")
                       .Help("One-time passwords this process could not deliver since it started")
                       .Register(*registry_)
                       .Add({})),
      ledger_(prometheus::BuildGauge()
                  .Name("vandrel_ledger_balance")
                  .Help("Credits less debits of every account, by wallet, from the ledger")
                  .Register(*registry_)),
      paymentsCompleted_(prometheus::BuildGauge()
                             .Name("vandrel_payments_completed")
                             .Help("Payments completed, from the database")
                             .Register(*registry_)
                             .Add({})),
      paymentsAmount_(prometheus::BuildGauge()
                          .Name("vandrel_payments_amount")
                          .Help("Rupees paid in by completed payments, from the database")
                          .Register(*registry_)
                          .Add({})) {}

Metrics::~Metrics() = default;

// Add finds the series with these labels or makes it on first use, so a route answered with 200
// and 404 has two counters. Time is split by route alone, to keep a dozen buckets from being
// multiplied by each status.
void Metrics::Request(const std::string& route, int status, std::chrono::steady_clock::duration took) {
    requests_.Add({{"route", route}, {"status", std::to_string(status)}}).Increment();
    // A total over all labels, so that RequestsAnswered reads one atomic and need not sum the
    // series.
    ++requestsAnswered_;
    // An answer after 30 ms is observed as 0.03 and first counted in the 0.05 bucket.
    latency_.Add({{"route", route}}, kLatencyBuckets).Observe(Seconds(took));
}

// Transactions running side by side all add here, so it can grow by more than a second in a
// second.
void Metrics::DatabaseTime(std::chrono::steady_clock::duration took) { databaseSeconds_.Increment(Seconds(took)); }

void Metrics::OtpSent() {
    otpsSent_.Increment();
    ++otpsSentCount_;
}

// The gauges are set before Collect, which takes the values as they stand at that moment.
std::string Metrics::Text(const Live& live) {
    pushStreams_.Set(live.openPushStreams);
    otpFailures_.Set(static_cast<double>(live.otpDeliveryFailures));
    // A wallet missing from the map keeps the value of the scrape before.
    for (const auto& [gameType, balance] : live.ledger.balanceByWallet)
        ledger_.Add({{"wallet", WalletName(gameType)}}).Set(static_cast<double>(balance));
    paymentsCompleted_.Set(static_cast<double>(live.ledger.paymentsCompleted));
    paymentsAmount_.Set(static_cast<double>(live.ledger.paymentsAmount));
    return prometheus::TextSerializer().Serialize(registry_->Collect());
}

LedgerFigures ReadLedgerFigures(Database& db) {
    LedgerFigures figures;
    // GROUP BY gives no row for a wallet without balances; the presets make it report 0.
    figures.balanceByWallet = {{0, 0}, {1, 0}};
    // The stored balances, one row a wallet: a scrape does not sum the whole ledger.
    auto balances = db.Prepare("SELECT game_type, COALESCE(SUM(amount), 0) FROM balances GROUP BY game_type");
    while (balances.Step()) figures.balanceByWallet[static_cast<int>(balances.Int(0))] = balances.Int(1);
    // Without GROUP BY this gives one row even for an empty table, where SUM is NULL and COALESCE
    // makes it 0.
    auto payments = db.Prepare("SELECT COUNT(*), COALESCE(SUM(amount), 0) FROM payments WHERE used = 1");
    if (payments.Step()) {
        figures.paymentsCompleted = payments.Int(0);
        figures.paymentsAmount = payments.Int(1);
    }
    return figures;
}

// Errors from the database become text here, so a caller has only to test for an empty string.
std::string HealthProblem(Database& db) {
    try {
        const int version = Schema::Version(db);
        // A newer schema is reported as well as an older one: a database at 7 is a problem for a
        // server at 9, and the reverse.
        if (version != Schema::LatestVersion())
            return "the database's schema is version " + std::to_string(version) + ", this server's " +
                   std::to_string(Schema::LatestVersion());
        return {};
    } catch (const std::exception& e) {
        return std::string("the database does not answer: ") + e.what();
    }
}

}  // namespace vserver
