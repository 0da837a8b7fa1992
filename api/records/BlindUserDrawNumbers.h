#pragma once

#include "api/records/DrawNumbersRecord.h"

namespace api {

// The blind-picked numbers as the server saved them.
struct BlindUserDrawNumbers : DrawNumbersRecord<BlindUserDrawNumbers> {};

}  // namespace api
