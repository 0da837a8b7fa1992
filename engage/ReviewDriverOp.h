#pragma once

#include "engine/driver/Driver.h"
#include "engine/services/FakeReviewService.h"

// The driver's "review" op: {"op":"review","request":"ok"|"error:NAME","launch":"ok"|"error:NAME"}
// sets how the headless review service answers the next flows (either field may be left out).
// The answer tells what is set and how often each step was asked: {"request":…,"launch":…,
// "requests":N,"launches":M}.
void RegisterReviewOp(engine::Driver& driver, engine::FakeReviewService& review);
