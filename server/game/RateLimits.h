#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace vserver {

// Hourly counters by key (a kind of request and a client address), kept in memory so that
// refused or unauthenticated requests never write to the database. Used under the server's lock.
class RateLimits {
public:
    // Counts one event for `key` and answers whether it is within `limit` for its hour.
    bool Take(const std::string& key, int limit, std::int64_t now);
    // Whether one more event for `key` would be within `limit`, counting nothing.
    bool Allows(const std::string& key, int limit, std::int64_t now) const;

private:
    struct Window {
        std::int64_t start = 0;
        int count = 0;
    };
    void Sweep(std::int64_t now);

    std::unordered_map<std::string, Window> windows;
    std::int64_t lastSweep = 0;
};

}  // namespace vserver
