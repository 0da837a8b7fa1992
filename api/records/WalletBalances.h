#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace api {

// The balance of each wallet (0 coins, 1 rupees) as the server last told it, by whichever answer
// told it: a transactions list, a coin balance, a posting. Every balance label shows these, so a
// label never names one wallet and shows the other's figure.
struct WalletBalances {
    static inline std::optional<std::string> coins;
    static inline std::optional<std::string> rupees;
    // Grows with every change, so that a label redraws only when there is something new.
    static inline std::uint64_t version = 0;

    static void Set(std::int32_t wallet, const std::optional<std::string>& balance) {
        if (!balance || (wallet != 0 && wallet != 1)) return;
        std::optional<std::string>& kept = wallet == 0 ? coins : rupees;
        if (kept == balance) return;
        kept = balance;
        ++version;
    }
    static const std::optional<std::string>& Of(std::int32_t wallet) { return wallet == 1 ? rupees : coins; }

    static void Reset() {
        coins.reset();
        rupees.reset();
        ++version;
    }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("coins", coins);
        visit("rupees", rupees);
    }
};

}  // namespace api
