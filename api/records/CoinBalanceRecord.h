#pragma once

#include <optional>
#include <string>

namespace api {

// A coin balance answer: its status and the total, as the server sent them.
// Each record passes itself as Self, so every one keeps storage of its own.
template <class Self>
struct CoinBalanceRecord {
    static inline std::optional<std::string> status;
    static inline std::optional<std::string> totalAmount;

    static void Reset() {
        status.reset();
        totalAmount.reset();
    }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("status", status);
        visit("totalAmount", totalAmount);
    }
};

}  // namespace api
