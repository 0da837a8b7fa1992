/*
 * Counts events in fixed one-hour windows that open with a key's first counted event, and a
 * refused event neither counts nor prolongs the window.
 */
#include "server/game/RateLimits.h"

namespace vserver {

namespace {
constexpr std::int64_t hour = 3600;
}

bool RateLimits::Allows(const std::string& key, int limit, std::int64_t now) const {
    auto it = windows.find(key);
    if (it == windows.end() || now - it->second.start >= hour) return limit > 0;
    return it->second.count < limit;
}

bool RateLimits::Take(const std::string& key, int limit, std::int64_t now) {
    Sweep(now);
    Window& w = windows[key];
    // A count of 0 covers an entry operator[] has just made, whose start is still 0.
    if (w.count == 0 || now - w.start >= hour) w = {now, 0};
    if (w.count >= limit) return false;
    ++w.count;
    return true;
}

void RateLimits::Sweep(std::int64_t now) {
    // Old windows go, so the map holds only the last hour's addresses.
    if (now - lastSweep < hour) return;
    lastSweep = now;
    for (auto it = windows.begin(); it != windows.end();) {
        it = now - it->second.start >= hour ? windows.erase(it) : std::next(it);
    }
}

}  // namespace vserver
