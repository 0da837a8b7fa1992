#pragma once

#include "engine/services/FakeReviewService.h"
#include "engine/services/ReviewService.h"

// Where the store review service comes from. A phone build installs its own; headless and
// driver runs use the process-wide fake, which the driver's "review" op answers.
class ReviewPlatform {
public:
    // The installed service, or the fake when none is installed.
    static engine::ReviewService& Service();
    // Null puts the fake back.
    static void Install(engine::ReviewService* service);
    static engine::FakeReviewService& Fake();

private:
    static inline engine::ReviewService* installed = nullptr;
};
