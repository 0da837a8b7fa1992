#pragma once

#include "api/records/DrawNumbersRecord.h"

namespace api {

// Today's winning numbers of the Seen game.
struct SeenWinningNumbers : DrawNumbersRecord<SeenWinningNumbers> {};

}  // namespace api
