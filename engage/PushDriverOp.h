#pragma once

#include "engine/driver/Driver.h"
#include "engine/services/FakePushService.h"

// The driver's "push" op answers the headless push service (docs/driver.md lists its fields):
// deliver a message or a token event, set how the next dependency check, subscription and
// permission request answer, toggle the token switch through the screen's controller.
void RegisterPushOp(engine::Driver& driver, engine::FakePushService& push);
void RegisterPushOp(engine::Driver& driver);
