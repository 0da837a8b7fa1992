/*
 * Turns the stored user identifier text into the integer the wallet body carries, giving nullopt
 * when DecimalText cannot parse it; gameType passes through unchecked.
 */
#include "api/requests/DetailsForGetMyTransactions.h"

#include "api/requests/DecimalText.h"

namespace api {

std::optional<DetailsForGetMyTransactions> DetailsForGetMyTransactions::Make(const std::optional<std::string>& userId,
                                                                             std::int32_t gameType) {
    auto user = DecimalText::ParseInt32(userId);
    if (!user) return std::nullopt;
    return DetailsForGetMyTransactions{*user, gameType};
}

}  // namespace api
