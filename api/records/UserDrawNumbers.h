#pragma once

#include "api/records/DrawNumbersRecord.h"

namespace api {

// The numbers the server handed out for the current game entry.
struct UserDrawNumbers : DrawNumbersRecord<UserDrawNumbers> {};

}  // namespace api
