#include "engage/QuickPlayStoreReviewManager.h"

#include "engine/Services.h"

void QuickPlayStoreReviewManager::RequestReview() {
  StartTask(RequestFlowOperationRoutine());
}

engine::Task QuickPlayStoreReviewManager::RequestFlowOperationRoutine() {
  auto& log = *Services().log;
  log.Info("requestFlowOperationRoutine");
  if (reviewService == nullptr) {
    log.Warning("review info error: no review service");
    isTryingToAskForReview = false;
    co_return;
  }
  isTryingToAskForReview = true;
  _myReviewManager = reviewService->CreateClient();
  std::shared_ptr<const engine::ReviewOperation> request = _myReviewManager->RequestReviewFlow();
  co_await engine::WaitUntil([request] { return request->done; });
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
  co_await engine::WaitUntil([launch] { return launch->done; });
  _myPlayReviewInfo.reset();
  if (launch->error) {
    log.Info("review launch error: " + *launch->error);
  } else {
    co_await engine::NextFrame();
  }
  isTryingToAskForReview = false;
}
