#pragma once

#include <cstdint>

namespace api {

// Body of one set of a contest.
struct SaveContestDetails {
    std::int32_t ContestId = 0;
    std::int32_t MyUserNo = 0;

    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("ContestId", ContestId);
        visit("MyUserNo", MyUserNo);
    }
};

}  // namespace api
