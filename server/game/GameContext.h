#pragma once

#include "server/db/Database.h"
#include "server/game/Clock.h"
#include "server/game/GameRandom.h"
#include "server/game/RateLimits.h"
#include "server/game/ServerSettings.h"

#include <string>
#include <utility>
#include <vector>

namespace vserver {

// What every part of the game shares while one request runs under the server's lock.
struct GameContext {
    Database& db;
    const ServerSettings& settings;
    GameRandom& random;
    const Clock& clock;
    // OTPs to deliver once the request's transaction has committed.
    std::vector<std::pair<std::string, std::string>> otpOutbox;
    // Scheme and host of this server for picture addresses: the public address or the listening one.
    std::string baseUrl;
    // The peer's address, for the per-address limits.
    std::string clientAddress;
    RateLimits* limits = nullptr;
    // A random secret of this run of the server (never stored), for codes it can recompute.
    std::string serverKey;
    // Set when the request queued a push message: waiting streams are woken after the commit.
    bool pushQueued = false;

    std::string UserPictureUrl(std::int64_t userId) const {
        return baseUrl + "/admin/pic/user/" + std::to_string(userId) + ".png";
    }
    std::string OpponentPictureUrl(std::int64_t n) const {
        return baseUrl + "/admin/pic/opponent/" + std::to_string(n) + ".png";
    }
};

}  // namespace vserver
