#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace api {

// Body of a coin transaction.
struct SetCoinDetails {
    std::int32_t UserId = 0;
    std::int32_t GameType = 0;
    std::int32_t Amount = 0;
    std::int32_t TransactionType = 0;
    std::optional<std::string> Description;
    std::int32_t UserNumberId = 0;
    std::int32_t ContestId = 0;
    bool IsBonus = false;

    // The entry identifier comes as text. Without an entry (a bonus right
    // after a restart) it goes as 0: the transaction must still be written.
    static SetCoinDetails Make(std::int32_t userId, std::int32_t gameType, std::int32_t amount,
                               std::int32_t transactionType, std::optional<std::string> description,
                               const std::optional<std::string>& userNumberId, std::int32_t contestId, bool isBonus);

    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("UserId", UserId);
        visit("GameType", GameType);
        visit("Amount", Amount);
        visit("TransactionType", TransactionType);
        visit("Description", Description);
        visit("UserNumberId", UserNumberId);
        visit("ContestId", ContestId);
        visit("IsBonus", IsBonus);
    }
};

}  // namespace api
