// The operator's probes: /healthz says whether this process can serve, /metrics gives its
// figures in Prometheus' text format, to the operator only.
#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/game/Schema.h"
#include "server/tests/TestServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>

namespace vserver::test {
namespace {

constexpr const char* kOperatorKey = "operator-key-of-the-tests";

ServerSettings WithOperatorKey() {
    ServerSettings settings;
    settings.operatorKey = kOperatorKey;
    return settings;
}

httplib::Result Fetch(int port, const std::string& path, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    return client.Get(path, headers);
}

TEST(Operator, MetricsCountRoutesOtpsAndTheLedgerForTheOperatorOnly) {
    TestServer s(7, WithOperatorKey());
    s.SignUp("9812345678");
    s.Get("/no/such/path?token=secret");

    // The players' port: the figures need the operator key.
    EXPECT_EQ(Fetch(s.Port(), "/metrics")->status, 401);
    EXPECT_EQ(Fetch(s.Port(), "/metrics", {{"Authorization", "Bearer wrong-key-of-the-tests"}})->status, 401);
    auto metrics = Fetch(s.Port(), "/metrics", {{"Authorization", std::string("Bearer ") + kOperatorKey}});
    ASSERT_TRUE(metrics);
    ASSERT_EQ(metrics->status, 200);
    EXPECT_EQ(metrics->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    const std::string& text = metrics->body;
    for (const char* line : {
             "vandrel_requests_total{route=\"/admin/api/user/Signup\",status=\"200\"} 1",
             "vandrel_requests_total{route=\"/admin/api/user/OTP\",status=\"200\"} 1",
             "vandrel_request_duration_seconds_count{route=\"/admin/api/user/OTP\"} 1",
             "vandrel_otps_sent_total 1",
             "vandrel_push_streams_open 0",
             "vandrel_ledger_balance{wallet=\"coins\"} 1000",  // the joining bonus
             "vandrel_ledger_balance{wallet=\"rupees\"} 0",
             "vandrel_payments_completed 0",
         }) {
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << text;
    }
    EXPECT_NE(text.find("# TYPE vandrel_request_duration_seconds histogram"), std::string::npos);
    EXPECT_NE(text.find("vandrel_database_seconds_total "), std::string::npos);
    // Only registered routes are series: a client's path is no label, nor its query.
    EXPECT_EQ(text.find("/no/such/path"), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST(Operator, HealthSaysWhetherTheDatabaseServesThisSchema) {
    std::string database;
    TestServer s(7, {}, [&database](GameServerOptions& o) {
        database = o.dbPath;
        o.adminPort = 0;
    });
    ASSERT_GT(s.AdminPort(), 0);
    auto healthy = Fetch(s.Port(), "/healthz");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);
    EXPECT_EQ(healthy->body, R"({"Status":"OK"})");
    // Without an operator key the game port serves no figures; the admin port does, without a key.
    auto noFigures = Fetch(s.Port(), "/metrics");
    EXPECT_EQ(noFigures->status, 404) << noFigures->body.substr(0, 200);
    auto adminMetrics = Fetch(s.AdminPort(), "/metrics");
    ASSERT_TRUE(adminMetrics);
    EXPECT_EQ(adminMetrics->status, 200);
    EXPECT_NE(adminMetrics->body.find("vandrel_push_streams_open 0"), std::string::npos);
    // The admin port serves nothing of the game.
    EXPECT_EQ(Fetch(s.AdminPort(), "/admin/api/user/getRemainingTime")->status, 404);

    // A newer server migrated the database under this one: it must stop taking traffic.
    {
        auto db = Database::Open(database);
        db->Prepare("INSERT INTO schema_version (version, applied_at) VALUES (?, 0)")
            .Bind(Schema::LatestVersion() + 1)
            .Run();
    }
    auto sick = Fetch(s.Port(), "/healthz");
    ASSERT_TRUE(sick);
    EXPECT_EQ(sick->status, 503);
    EXPECT_EQ(sick->body, R"({"Status":"Unavailable","Message":"the database is unavailable"})");
    auto sickAdmin = Fetch(s.AdminPort(), "/healthz");
    ASSERT_TRUE(sickAdmin);
    EXPECT_EQ(sickAdmin->status, 503);
    EXPECT_NE(sickAdmin->body.find("schema is version " + std::to_string(Schema::LatestVersion() + 1)),
              std::string::npos)
        << sickAdmin->body;
}

}  // namespace
}  // namespace vserver::test
