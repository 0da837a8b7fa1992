#pragma once

#include "api/records/RowMap.h"

#include <optional>
#include <string>

namespace api {

// The winners list; row 0 is the top winner. One map for the whole process.
struct GetWinners {
    static inline std::optional<std::string> status;
    static inline RowMap winnerDict;

    static void Reset() {
        status.reset();
        winnerDict.clear();
    }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("status", status);
        visit("winnerDict", winnerDict);
    }
};

}  // namespace api
