#pragma once

#include "api/DrawNumbersRecord.h"

namespace api {

// The blind-picked numbers as the server saved them.
struct BlindUserDrawNumbers : DrawNumbersRecord<BlindUserDrawNumbers> {};

}  // namespace api
