#pragma once

#include <cstdint>

namespace api {

// Body of the request for the player's numbers of a new game entry.
struct DetailsForUserNumbers {
    std::int32_t CoinValue = 0;
    std::int32_t GameType = 0;
    std::int32_t GameCategory = 0;
    std::int32_t UserId = 0;

    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("CoinValue", CoinValue);
        visit("GameType", GameType);
        visit("GameCategory", GameCategory);
        visit("UserId", UserId);
    }
};

}  // namespace api
