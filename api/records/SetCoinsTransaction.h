#pragma once

#include "api/records/CoinBalanceRecord.h"

namespace api {

// The balance after the last coin transaction, shown right after it.
struct SetCoinsTransaction : CoinBalanceRecord<SetCoinsTransaction> {};

}  // namespace api
