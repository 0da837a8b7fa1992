#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace api {

// The wallet: totalCoin is the client's only coin balance.
struct GetMyTransactions {
    static inline std::optional<std::string> status;
    static inline std::optional<std::string> totalCoin;
    static inline std::optional<std::string> winning;
    static inline std::optional<std::string> lastMonthWinning;
    static inline std::int32_t coinListCount = 0;
    // The wallet the last list was of: 0 coins, 1 rupees.
    static inline std::int32_t gameType = 0;

    static void Reset() {
        status.reset();
        totalCoin.reset();
        winning.reset();
        lastMonthWinning.reset();
        coinListCount = 0;
        gameType = 0;
    }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("status", status);
        visit("totalCoin", totalCoin);
        visit("winning", winning);
        visit("lastMonthWinning", lastMonthWinning);
        visit("coinListCount", coinListCount);
    }
};

}  // namespace api
