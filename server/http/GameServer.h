#pragma once

#include "server/game/Clock.h"
#include "server/game/Reply.h"
#include "server/game/ServerSettings.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vserver {

struct GameServerOptions {
    std::string dbPath;  // a SQLite file, or a "postgresql://" address
    // The secret OTPs and payment pages are derived from; every process on one database needs
    // the same. Empty: a random one of this run.
    std::string serverKey;
    // Peers whose X-Forwarded-For names the client (a load balancer in front of the server).
    std::vector<std::string> trustedProxies;
    std::string host = "127.0.0.1";
    int port = 0;  // 0 picks a free port
    ServerSettings settings;
    std::optional<std::uint64_t> seed;
    Clock clock;
    // Called once per OTP after the request that made it has committed.
    std::function<void(const std::string& mobileNo, const std::string& code)> deliverOtp;
    std::size_t bodyLimit = 1024 * 1024;
    // UpdateUser carries a Base64 PNG: a photograph of 1024 x 1024 pixels, form-encoded.
    std::size_t pictureBodyLimit = 8 * 1024 * 1024;
    bool logRequests = false;  // one line per request on standard error: method, path, status
    // Where the Noto fonts of the offer picture are; without them it is drawn without words.
    std::string fontsDir;
    // Workers that run whole requests; reading and writing them is the event loops' part.
    int threads = 16;
    int eventLoops = 2;
    // Connections to the database: on PostgreSQL requests run side by side on this many (at
    // least one); on SQLite this many read beside the one that writes, and with none every
    // request takes its turn on that one.
    int dbConnections = 8;
    int connectionsPerAddress = 32;
    std::chrono::milliseconds requestDeadline{10'000};  // a whole request, headers and body
    std::chrono::milliseconds keepAlive{5'000};
    int pushPort = 0;           // the push channel's streams listen here; 0 picks a free port
    int pushStreams = 100'000;  // open in all, never above what the file limit allows
    int pushStreamsPerAddress = 256;
    std::string pushPublicUrl;  // the stream address handed to devices (a load balancer's); empty: the listener's
    // The browser version served under /play/ (build-web/play); empty: /play/ says how to build it.
    std::string webDir;
    // The operator's probes (/healthz, /metrics) also on a port of their own; -1: none, 0: a free one.
    int adminPort = -1;
    std::string adminHost = "127.0.0.1";
    // Codes the delivery could not hand on, for the figures.
    std::function<std::uint64_t()> otpDeliveryFailures;
};

// The game server: every endpoint on an event-driven transport (Boost.Beast), state in SQLite or PostgreSQL, each
// request in its own transaction. On SQLite writes run one at a time and reads beside them; on PostgreSQL requests run
// side by side, and several processes may share one database.
class GameServer {
public:
    explicit GameServer(GameServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds, starts accepting in a background thread and returns the port.
    int Start();
    // Stops accepting, lets running requests finish and joins the thread. Idempotent.
    void Stop();
    int Port() const;
    int AdminPort() const;  // -1 without one
    std::string Url() const;
    // Where devices open their push streams.
    std::string PushStreamUrl() const;
    int OpenPushStreams() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace vserver
