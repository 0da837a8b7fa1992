/*
 * Holds ten 32-bit integers, each zero until set, and hands them to a visitor as pairs of name and
 * value.
 */
#pragma once

#include <cstdint>

namespace api {

// Body of the save of numbers picked in a Blind game.
struct DetailsForPostBlindUserNumber {
    std::int32_t CoinValue = 0;
    std::int32_t GameType = 0;
    std::int32_t GameCategory = 0;
    std::int32_t UserId = 0;
    std::int32_t B1 = 0;
    std::int32_t B2 = 0;
    std::int32_t B3 = 0;
    std::int32_t B4 = 0;
    std::int32_t B5 = 0;
    std::int32_t R1 = 0;

    // Goes by declaration order; the quoted names are written out by hand, so a new field stays
    // unseen until it gets a line here.
    template <class Visitor>
    void Visit(Visitor&& visit) const
    {
        visit("CoinValue", CoinValue);
        visit("GameType", GameType);
        visit("GameCategory", GameCategory);
        visit("UserId", UserId);
        visit("B1", B1);
        visit("B2", B2);
        visit("B3", B3);
        visit("B4", B4);
        visit("B5", B5);
        visit("R1", R1);
    }
};

}  // namespace api
