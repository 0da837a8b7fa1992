/*
 * Asks the review service for a ticket, then uses it to launch the review flow, waiting on the
 * frame loop for each step. The client and the ticket are members because the second coroutine
 * picks up what the first one stored. isTryingToAskForReview is true for the whole exchange, and
 * each way out clears it.
 */
#include "engage/QuickPlayStoreReviewManager.h"

#include "engage/ReviewPlatform.h"
#include "engine/Services.h"
#include "engine/services/Log.h"

void QuickPlayStoreReviewManager::RequestReview() { StartTask(RequestFlowOperationRoutine()); }

engine::Task QuickPlayStoreReviewManager::RequestFlowOperationRoutine() {
    auto& log = *Services().log;
    log.Info("requestFlowOperationRoutine");
    isTryingToAskForReview = true;
    engine::ReviewService& service = reviewService != nullptr ? *reviewService : ReviewPlatform::Service();
    _myReviewManager = service.CreateClient();
    std::shared_ptr<const engine::ReviewOperation> request = _myReviewManager->RequestReviewFlow();
    // A named wait: g++ 12 destroys a WaitUntil temporary in a co_await operand twice, which
    // drops what its predicate captured (a shared_ptr capture is freed under our feet).
    engine::WaitUntil requestDone([request] { return request->done; });
    co_await requestDone;
    if (request->error) {
        log.Info("review info error: " + *request->error);
        isTryingToAskForReview = false;
        co_return;
    }
    _myPlayReviewInfo = request->ticket;
    co_await LaunchFlowOperationRoutine();
}

engine::Task QuickPlayStoreReviewManager::LaunchFlowOperationRoutine() {
    auto& log = *Services().log;
    log.Info("launchFlowOperationRoutine");
    // The launch step can also be called directly, and without a client or a ticket it ends here.
    if (!_myReviewManager || !_myPlayReviewInfo) {
        isTryingToAskForReview = false;
        co_return;
    }
    std::shared_ptr<const engine::ReviewOperation> launch = _myReviewManager->LaunchReviewFlow(*_myPlayReviewInfo);
    engine::WaitUntil launchDone([launch] { return launch->done; });
    co_await launchDone;
    // The ticket is dropped whether or not the launch worked, so another launch needs a new
    // request first.
    _myPlayReviewInfo.reset();
    if (launch->error) {
        log.Info("review launch error: " + *launch->error);
    } else {
        co_await engine::NextFrame();
    }
    isTryingToAskForReview = false;
}
