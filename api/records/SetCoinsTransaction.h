#pragma once

#include "api/records/CoinBalanceRecord.h"

namespace api {

// The balance after the last coin transaction, shown right after it.
struct SetCoinsTransaction : CoinBalanceRecord<SetCoinsTransaction> {
    // What the last posting moved, as the server booked it (a credit may be less than asked).
    static inline std::optional<std::string> amount;
};

}  // namespace api
