#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vserver {

// The coin (game type 0) and rupee (game type 1) wallets, kept as a ledger of transactions.
// The ledger is the truth; each wallet's balance is also stored, moved in the same transaction
// as every row, so that reading it does not sum a history.
class Wallet {
public:
    enum class Kind { Joining, Stake, Bonus, Reward, Cashback, Contest, Payment };

    struct CoinRequest {
        int gameType;
        int amount;
        int transactionType;
        std::string description;
        int userNumberId;
        int contestId;
        bool isBonus;
    };

    explicit Wallet(GameContext& context) : ctx(context) {}

    std::int64_t Balance(std::int64_t userId, int gameType);
    // Writes one ledger row; credits are positive, debits are checked by the caller.
    std::int64_t Post(std::int64_t userId, int gameType, bool credit, std::int64_t amount,
                      const std::string& description, Kind kind, std::int64_t userNumberId = 0,
                      std::int64_t contestId = 0);

    Reply AddCoinTransaction(std::int64_t userId, const CoinRequest& request);
    Reply CoinBalance(std::int64_t userId);
    Reply MyCoins(std::int64_t userId, int gameType);
    Reply Winners(int gameType);
    Reply TodayJackpot();

    static std::string RefNumber(char prefix, std::int64_t id);

    // A wallet whose stored balance is not its ledger's sum.
    struct Difference {
        std::int64_t userId;
        int gameType;
        std::int64_t ledger, stored;
    };
    static std::vector<Difference> CompareWithLedger(Database& db);
    // Sets every differing stored balance to its ledger's sum, in one transaction; what it found.
    static std::vector<Difference> MendFromLedger(Database& db);

private:
    GameContext& ctx;
};

}  // namespace vserver
