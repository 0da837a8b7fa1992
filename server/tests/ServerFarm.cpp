#include "server/tests/ServerFarm.h"

#include "server/db/Database.h"
#include "server/db/Statement.h"
#include "server/game/Wallet.h"
#include "testkit/PostgresCluster.h"

#include <gtest/gtest.h>
#include <atomic>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>

namespace vserver::test {

// Gives an empty string when Status is absent or not a string, so a failed call compares unequal
// to "OK" instead of crashing the test.
std::string FarmReply::Status() const {
    return json.IsObject() && json.HasMember("Status") && json["Status"].IsString() ? json["Status"].GetString() : "";
}

namespace {
// Keeps `json` an object whatever happens: no response, a body that does not parse and a body that
// is, say, an array all end as an empty object. Without a response `http` keeps its initial value.
FarmReply Read(const httplib::Result& r) {
    FarmReply out;
    out.json.SetObject();
    if (!r) return out;
    out.http = r->status;
    out.json.Parse(r->body.c_str());
    if (out.json.HasParseError() || !out.json.IsObject()) out.json.SetObject();
    return out;
}
}  // namespace

std::string Debit(const FarmPlayer& p, int amount, std::int64_t entry) {
    // Each debit a stake of its own: the server pays the same stake only once within a second.
    static std::atomic<long long> next{0};
    return "{\"UserId\":" + std::to_string(p.id) + ",\"GameType\":0,\"Amount\":" + std::to_string(amount) +
           ",\"TransactionType\":0,\"Description\":\"stake " + std::to_string(++next) +
           "\",\"UserNumberId\":" + std::to_string(entry) + ",\"ContestId\":0,\"IsBonus\":false}";
}

// What the ledger must show, read from the database itself.
void ExpectLedgerSound(Database& db) {
    auto negative = db.Prepare(
        "SELECT user_id, game_type, SUM(CASE transaction_type WHEN 1 THEN amount ELSE -amount END) AS balance "
        "FROM transactions GROUP BY user_id, game_type HAVING SUM(CASE transaction_type WHEN 1 THEN amount ELSE "
        "-amount END) < 0");
    EXPECT_FALSE(negative.Step()) << "a balance below zero: user " << negative.Int(0);
    for (const Wallet::Difference& d : Wallet::CompareWithLedger(db)) {
        ADD_FAILURE() << "the stored balance of user " << d.userId << " is " << d.stored << ", its ledger's "
                      << d.ledger;
    }
    auto twice = db.Prepare(
        "SELECT user_number_id FROM transactions WHERE user_number_id > 0 AND kind = 'stake' "
        "GROUP BY user_number_id HAVING COUNT(*) > 1");
    EXPECT_FALSE(twice.Step()) << "a stake paid twice: entry " << twice.Int(0);
    // Half a payment: an entry marked paid without its stake, or a stake for an unpaid entry.
    auto half = db.Prepare(
        "SELECT e.id FROM entries e LEFT JOIN transactions t ON t.user_number_id = e.id AND t.kind = 'stake' "
        "WHERE (e.paid = 1) <> (t.id IS NOT NULL)");
    EXPECT_FALSE(half.Step()) << "entry " << half.Int(0) << " is paid and unpaid at once";
}

// A non-empty `source` is the local address the connection comes from, which lets one machine act
// as several clients towards limits counted per address.
std::unique_ptr<httplib::Client> FarmClient(const std::string& url, const std::string& source) {
    auto c = std::make_unique<httplib::Client>(url);
    if (!source.empty()) {
        // The callback runs later, when a connection is opened, so it holds its own copy of
        // `source`. Setting it replaces the library's default options, hence the explicit call to
        // them first.
        c->set_socket_options([source](socket_t sock) {
            httplib::default_socket_options(sock);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
            ::bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local);
        });
    }
    c->set_read_timeout(20, 0);
    c->set_connection_timeout(2, 0);
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    return c;
}

namespace {
// Sends again a request that never reached the server (no connection, or one the server closed
// before it was written), as a client would: a busy server closes a new connection that has not
// spoken in time, which a starved client on a loaded machine may not have.
FarmReply Send(const std::function<httplib::Result()>& post) {
    const auto unsent = [](httplib::Error e) {
        return e == httplib::Error::Connection || e == httplib::Error::ConnectionTimeout || e == httplib::Error::Write;
    };
    httplib::Result r = post();
    for (int tries = 1; tries < 5 && !r && unsent(r.error()); ++tries) r = post();
    return Read(r);
}
}  // namespace

FarmReply PostForm(httplib::Client& c, const std::string& path, const std::string& body) {
    return Send([&] { return c.Post(path, body, "application/x-www-form-urlencoded"); });
}

FarmReply PostJson(httplib::Client& c, const std::string& path, const std::string& body, const std::string& token) {
    return Send([&] { return c.Post(path, httplib::Headers{{"Authorization", token}}, body, "application/json"); });
}

ServerFarm::ServerFarm(int processes, const std::vector<std::string>& extraArgs, Engine engine) {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("vandrel-farm-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    database =
        engine == Engine::Postgres ? testkit::PostgresCluster::Shared().NewDatabase() : (dir / "game.db").string();
    std::ofstream(dir / "key") << "farm-key-" << rd() << rd() << rd() << rd() << rd() << "\n";
    args = {"--key-file", (dir / "key").string(), "--threads", "32", "--connections-per-address", "64"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    for (int i = 0; i < processes; ++i) {
        servers.push_back(
            std::make_unique<testkit::GameServerProcess>(dir / ("p" + std::to_string(i)), args, database));
    }
}

ServerFarm::~ServerFarm() {
    servers.clear();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void ServerFarm::Restart(std::size_t i) {
    // Wraps, so a running counter can be passed: with 3 servers, 7 restarts number 1. The farm
    // must have at least one server.
    i %= servers.size();
    // Stops the old process first. The assignment alone would start the new one while the old was
    // still running.
    servers[i].reset();
    servers[i] =
        std::make_unique<testkit::GameServerProcess>(dir / ("p" + std::to_string(i) + "-again"), args, database);
}

// Asks all servers, since the code is known to the one that handled the sign-up. If several have a
// code for the number, the one later in the list wins, not the newest.
std::string ServerFarm::Otp(const std::string& mobileNo) const {
    std::string code;
    for (const auto& s : servers) {
        std::string c = s->LastOtpFor(mobileNo);
        if (!c.empty()) code = c;
    }
    return code;
}

// Asks for the code at server `on` and confirms it at `on + 1`, so it works only if the servers
// share pending codes. A refusal at either step throws, so no test continues with a half-made
// player.
FarmPlayer ServerFarm::SignUp(const std::string& mobileNo, std::size_t on) {
    auto a = FarmClient(Url(on));
    FarmReply up =
        PostForm(*a, "/admin/api/user/Signup",
                 "MobileNo=" + mobileNo + "&DeviceType=ANDROID&DeviceToken=d" + mobileNo + "&IsPlayStore=false");
    if (up.Status() != "OK") throw std::runtime_error("sign-up of " + mobileNo + " refused: " + up.Status());
    auto b = FarmClient(Url(on + 1));
    FarmReply otp = PostForm(*b, "/admin/api/user/OTP", "MobileNo=" + mobileNo + "&Otp=" + Otp(mobileNo));
    if (otp.Status() != "OK") throw std::runtime_error("OTP of " + mobileNo + " refused: " + otp.Status());
    return {mobileNo, otp.Result()["UserId"].GetInt64(), otp.Result()["Token"].GetString()};
}

void ServerFarm::DeclareAge(const FarmPlayer& p, std::size_t on) {
    auto c = FarmClient(Url(on));
    FarmReply r = Send([&] {
        return c->Post("/admin/api/user/UpdateUser", httplib::Headers{{"Authorization", p.token}},
                       "UserId=" + std::to_string(p.id) + "&Age=True", "application/x-www-form-urlencoded");
    });
    if (r.Status() != "OK") throw std::runtime_error("age declaration of " + p.mobileNo + " refused: " + r.Status());
}

}  // namespace vserver::test
