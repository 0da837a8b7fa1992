#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace api {

// Body of the wallet request.
struct DetailsForGetMyTransactions {
    std::int32_t UserId = 0;
    std::int32_t GameType = 0;

    // The stored user identifier is text (empty before the first sign-in);
    // without a decimal integer there is no body to send.
    static std::optional<DetailsForGetMyTransactions> Make(const std::optional<std::string>& userId,
                                                           std::int32_t gameType);

    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("UserId", UserId);
        visit("GameType", GameType);
    }
};

}  // namespace api
