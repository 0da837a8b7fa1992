#pragma once

#include "api/records/DrawNumbersRecord.h"

namespace api {

// Today's winning numbers of the Blind game.
struct BlindWinningNumbers : DrawNumbersRecord<BlindWinningNumbers> {};

}  // namespace api
