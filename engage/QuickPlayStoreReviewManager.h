#pragma once

#include <memory>
#include <optional>

#include "engine/Behaviour.h"
#include "engine/Task.h"
#include "engine/services/ReviewService.h"

// Runs the two-step exchange with the store's review service; the service decides on its own
// whether the rating dialog is shown.
class QuickPlayStoreReviewManager : public engine::Behaviour {
public:
    // Null: the platform's service (ReviewPlatform).
    engine::ReviewService* reviewService = nullptr;

    std::unique_ptr<engine::ReviewClient> _myReviewManager;
    std::optional<engine::ReviewTicket> _myPlayReviewInfo;
    bool isTryingToAskForReview = false;

    engine::Task RequestFlowOperationRoutine();
    engine::Task LaunchFlowOperationRoutine();

    // Starts the whole flow as a task of this controller (the shell's entry point).
    void RequestReview();
};
