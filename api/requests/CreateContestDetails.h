/*
 * Carries the four numbers of a contest creation and passes each with its key to a visitor,
 * without changing them.
 */
#pragma once

#include <cstdint>

namespace api {

// Body of a contest creation.
struct CreateContestDetails {
    std::int32_t CoinValue = 0;
    std::int32_t GameType = 0;
    std::int32_t UserId = 0;
    std::int32_t Condition = 0;

    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("CoinValue", CoinValue);
        visit("GameType", GameType);
        visit("UserId", UserId);
        visit("Condition", Condition);
    }
};

}  // namespace api
