#include "server/game/RateLimits.h"

#include "server/db/Statement.h"

namespace vserver {

namespace {
constexpr std::int64_t hour = 3600;
}

bool RateLimits::Allows(const std::string& key, int limit, std::int64_t now) {
    auto q = db.Prepare("SELECT window_start, count FROM rate_limits WHERE key = ?");
    q.Bind(key);
    if (!q.Step() || now - q.Int(0) >= hour) return limit > 0;
    return q.Int(1) < limit;
}

bool RateLimits::Take(const std::string& key, int limit, std::int64_t now) {
    auto q = db.Prepare("SELECT window_start, count FROM rate_limits WHERE key = ?");
    q.Bind(key);
    std::int64_t start = now, count = 0;
    if (q.Step() && now - q.Int(0) < hour) {
        start = q.Int(0);
        count = q.Int(1);
    }
    if (count >= limit) return false;
    db.Prepare(
          "INSERT INTO rate_limits (key, window_start, count) VALUES (?, ?, ?) "
          "ON CONFLICT (key) DO UPDATE SET window_start = excluded.window_start, count = excluded.count")
        .Bind(key)
        .Bind(start)
        .Bind(count + 1)
        .Run();
    return true;
}

void RateLimits::Sweep(std::int64_t now) {
    db.Prepare("DELETE FROM rate_limits WHERE window_start <= ?").Bind(now - hour).Run();
}

}  // namespace vserver
