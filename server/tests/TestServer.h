#pragma once

#include "server/http/GameServer.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vserver::test {

// A parsed answer: HTTP status plus the JSON body (empty object when the body is not JSON).
struct Answer {
    int http = 0;
    std::string body;
    rapidjson::Document json;
    std::string location;

    std::string Status() const;
    const rapidjson::Value& Result() const;
};

struct Player {
    std::int64_t userId = 0;
    std::string token;
    std::string deviceSecret;  // answered at a device's first sign-in (guest, or OTP of a number)
};

// An in-process server on a free loopback port with its own database, a clock the test moves,
// and the OTPs it sends kept for the test to read. The database is a SQLite file, or a schema of
// the test's own PostgreSQL server when VANDREL_TEST_DATABASE=postgres.
class TestServer {
public:
    static constexpr std::int64_t startTime = 1798020000;  // 2026-12-23T10:00:00Z

    explicit TestServer(std::uint64_t seed = 7, ServerSettings settings = {},
                        const std::function<void(GameServerOptions&)>& tune = {});
    ~TestServer();

    Answer Get(const std::string& path, const std::string& token = "");
    Answer PostForm(const std::string& path, const std::string& body, const std::string& token = "");
    Answer PostJson(const std::string& path, const std::string& body, const std::string& token = "");
    // A form request that a proxy in front of the server says came from `forwardedFor`.
    Answer PostFormForwarded(const std::string& forwardedFor, const std::string& path, const std::string& body);
    // A form request from another loopback address (127.0.0.0/8): some limits count per address.
    Answer PostFormFrom(const std::string& source, const std::string& path, const std::string& body);

    Answer PostJsonWith(const std::string& path, const std::string& body, const httplib::Headers& headers);
    std::string LastOtp(const std::string& mobileNo);
    Player SignUp(const std::string& mobileNo);  // sign-up plus OTP: a verified player
    // The details form's 18+ declaration, which rupee play and deposits wait for.
    void DeclareAge(const Player& p);
    Player Guest(const std::string& deviceToken, const std::string& deviceSecret = "");
    std::int64_t Coins(const Player& p, int gameType = 0);

    // Every row of every table (or of one), so a test can tell whether a request changed anything.
    std::string Digest(const std::string& onlyTable = "");
    std::string Ledger() { return Digest("transactions"); }
    // Every table but the per-address hourly counters (one row per address and kind of request).
    std::string StateOfRecord();
    int Rows(const std::string& table);
    // Changes the stored state behind the server's back, as a fault or an insider would.
    void Execute(const std::string& sql);
    void Advance(std::int64_t seconds) { now += seconds; }
    // What the server was given: a SQLite file or a PostgreSQL schema's address.
    const std::string& DatabaseAddress() const { return database; }
    std::string Url() const { return server->Url(); }
    int Port() const { return server->Port(); }
    std::string PushStreamUrl() const { return server->PushStreamUrl(); }
    int OpenPushStreams() const { return server->OpenPushStreams(); }
    int AdminPort() const { return server->AdminPort(); }

private:
    Answer Send(const httplib::Result& result);

    std::filesystem::path dir;
    std::string database;  // the address the server was given: a file or a PostgreSQL schema
    std::shared_ptr<std::atomic<std::int64_t>> clock;
    std::atomic<std::int64_t>& now;
    std::mutex otpLock;
    std::map<std::string, std::string> otps;
    std::unique_ptr<GameServer> server;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace vserver::test
