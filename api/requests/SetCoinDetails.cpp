/*
 * Fills a coin transaction body field by field and converts just the entry identifier: "555"
 * becomes 555, while absent or unparsable text becomes 0. Make therefore cannot refuse, unlike the
 * quiz and wallet bodies, and returns the record itself rather than an optional.
 */
#include "api/requests/SetCoinDetails.h"

#include "api/requests/DecimalText.h"

#include <utility>

namespace api {

SetCoinDetails SetCoinDetails::Make(std::int32_t userId, std::int32_t gameType, std::int32_t amount,
                                    std::int32_t transactionType, std::optional<std::string> description,
                                    const std::optional<std::string>& userNumberId, std::int32_t contestId,
                                    bool isBonus) {
    SetCoinDetails details;
    details.UserId = userId;
    details.GameType = gameType;
    details.Amount = amount;
    details.TransactionType = transactionType;
    details.Description = std::move(description);
    details.UserNumberId = DecimalText::ParseInt32(userNumberId).value_or(0);
    details.ContestId = contestId;
    details.IsBonus = isBonus;
    return details;
}

}  // namespace api
