#pragma once

#include "server/db/Database.h"

#include <cstdint>
#include <string>

namespace vserver {

// Hourly counters by key (a kind of request and a client address), kept in the database so
// that every server process on it counts against the same share. A refused request writes
// nothing. Runs inside the request's transaction.
class RateLimits {
public:
    explicit RateLimits(Database& database) : db(database) {}

    // Counts one event for `key` and answers whether it is within `limit` for its hour.
    bool Take(const std::string& key, int limit, std::int64_t now);
    // Whether one more event for `key` would be within `limit`, counting nothing.
    bool Allows(const std::string& key, int limit, std::int64_t now);
    // Forgets the windows that have ended.
    void Sweep(std::int64_t now);

private:
    Database& db;
};

}  // namespace vserver
