#pragma once

#include "api/requests/DetailsForUserNumbers.h"

#include <cstdint>

namespace api {

// Body of the save of numbers picked in a Blind game: the entry's stake
// details, as a draw request sends them, then the picks.
struct DetailsForPostBlindUserNumber : DetailsForUserNumbers {
    std::int32_t B1 = 0;
    std::int32_t B2 = 0;
    std::int32_t B3 = 0;
    std::int32_t B4 = 0;
    std::int32_t B5 = 0;
    std::int32_t R1 = 0;

    template <class Visitor>
    void Visit(Visitor&& visit) const {
        DetailsForUserNumbers::Visit(visit);
        visit("B1", B1);
        visit("B2", B2);
        visit("B3", B3);
        visit("B4", B4);
        visit("B5", B5);
        visit("R1", R1);
    }
};

}  // namespace api
