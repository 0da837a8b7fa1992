#pragma once

#include "testkit/GameServerProcess.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vserver {
class Database;
}

namespace vserver::test {

// An answer of a server process: no answer at all (http 0) when the process is gone.
struct FarmReply {
    int http = 0;
    rapidjson::Document json;
    std::string Status() const;
    const rapidjson::Value& Result() const { return json["Result"]; }
};

// `source`: a loopback address (127.0.0.0/8) the client connects from, as a player on a network
// of their own would; empty for the system's choice.
std::unique_ptr<httplib::Client> FarmClient(const std::string& url, const std::string& source = "");
// A request that never reached the server is sent again (up to five times), as a client would.
FarmReply PostForm(httplib::Client& c, const std::string& path, const std::string& body);
FarmReply PostJson(httplib::Client& c, const std::string& path, const std::string& body, const std::string& token);

struct FarmPlayer {
    std::string mobileNo;
    std::int64_t id = 0;
    std::string token;
};

// The body of a coin debit, paying an entry's stake when `entry` is not 0.
std::string Debit(const FarmPlayer& p, int amount, std::int64_t entry = 0);

// What the ledger must show whatever happened: no balance below zero, no stake paid twice, no
// entry paid without its stake row or the other way round.
void ExpectLedgerSound(Database& db);

// Several vandrel-server processes on one new database of the test's own PostgreSQL server,
// sharing one key, as they would behind a load balancer; or processes on one SQLite file.
class ServerFarm {
public:
    enum class Engine { Postgres, Sqlite };
    explicit ServerFarm(int processes, const std::vector<std::string>& extraArgs = {},
                        Engine engine = Engine::Postgres);
    ~ServerFarm();

    const std::string& Database() const { return database; }
    std::size_t Size() const { return servers.size(); }
    std::string Url(std::size_t i) const { return servers[i % servers.size()]->Url(); }
    testkit::GameServerProcess& Process(std::size_t i) { return *servers[i % servers.size()]; }
    // The code a number was sent last, by whichever process sent it.
    std::string Otp(const std::string& mobileNo) const;
    // Signs up on process `on` and confirms the code on the next one; throws if refused.
    FarmPlayer SignUp(const std::string& mobileNo, std::size_t on);
    // The details form's 18+ declaration, which rupee play and deposits wait for.
    void DeclareAge(const FarmPlayer& p, std::size_t on);
    // Starts process `i` anew on the same database (after Kill, say).
    void Restart(std::size_t i);

private:
    std::vector<std::string> args;
    std::filesystem::path dir;
    std::string database;
    std::vector<std::unique_ptr<testkit::GameServerProcess>> servers;
};

}  // namespace vserver::test
