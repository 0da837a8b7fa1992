/*
 * Hands out the review service in use; the fake is created on first use and then kept.
 */
#include "engage/ReviewPlatform.h"

engine::ReviewService& ReviewPlatform::Service() { return installed != nullptr ? *installed : Fake(); }

void ReviewPlatform::Install(engine::ReviewService* service) { installed = service; }

engine::FakeReviewService& ReviewPlatform::Fake() {
    static engine::FakeReviewService fake;
    return fake;
}
