#pragma once

#include <cstdint>

namespace api {

// Body of the winners-list request.
struct DetailsForGetWinner {
    std::int32_t GameType = 0;

    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("GameType", GameType);
    }
};

}  // namespace api
