#pragma once

#include "api/records/CoinBalanceRecord.h"

namespace api {

// The coin balance as the balance call reports it.
struct GetCoinsTransaction : CoinBalanceRecord<GetCoinsTransaction> {};

}  // namespace api
