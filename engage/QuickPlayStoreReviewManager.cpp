#include "engage/QuickPlayStoreReviewManager.h"

#include "engage/ReviewPlatform.h"
#include "engine/Services.h"
#include "engine/services/Log.h"

void QuickPlayStoreReviewManager::RequestReview() {
  StartTask(RequestFlowOperationRoutine());
}

engine::Task QuickPlayStoreReviewManager::RequestFlowOperationRoutine() {
  auto& log = *Services().log;
  log.Info("requestFlowOperationRoutine");
  isTryingToAskForReview = true;
  engine::ReviewService& service = reviewService != nullptr ? *reviewService : ReviewPlatform::Service();
  _myReviewManager = service.CreateClient();
  std::shared_ptr<const engine::ReviewOperation> request = _myReviewManager->RequestReviewFlow();
  // A raw pointer in the predicate: g++ 12 loses a shared_ptr captured by copy in a co_await operand.
  const engine::ReviewOperation* requestState = request.get();
  co_await engine::WaitUntil([requestState] { return requestState->done; });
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
  if (!_myReviewManager || !_myPlayReviewInfo) {
    isTryingToAskForReview = false;
    co_return;
  }
  std::shared_ptr<const engine::ReviewOperation> launch =
      _myReviewManager->LaunchReviewFlow(*_myPlayReviewInfo);
  const engine::ReviewOperation* launchState = launch.get();
  co_await engine::WaitUntil([launchState] { return launchState->done; });
  _myPlayReviewInfo.reset();
  if (launch->error) {
    log.Info("review launch error: " + *launch->error);
  } else {
    co_await engine::NextFrame();
  }
  isTryingToAskForReview = false;
}
