#pragma once

#include <optional>
#include <string>

namespace api {

// Time left to the next result, shown as the server wrote it.
struct RemainingTime {
    static inline std::optional<std::string> remainingTime;

    static void Reset() { remainingTime.reset(); }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("remainingTime", remainingTime);
    }
};

}  // namespace api
