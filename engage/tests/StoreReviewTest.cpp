/*
 * Runs the review manager's two-step flow, request then launch, against a fake service that counts
 * calls and answers with preset text. RunFlow starts a flow and steps frames until the manager's
 * busy flag falls. An error at either step is logged with its name and ends the flow with the
 * ticket cleared. A last test leaves the manager's service unset and watches the platform's own
 * fake instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engage/QuickPlayStoreReviewManager.h"
#include "engage/ReviewPlatform.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/services/FakeReviewService.h"
#include "engine/services/Log.h"

namespace {

class StoreReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetEcho(false);
        engine::Services services;
        services.log = &log;
        // The engine's constructor runs this builder, so manager and its service are set before
        // the first frame below.
        engine = std::make_unique<engine::Engine>(services, [this](engine::Screen& screen, engine::Services&) {
            manager = screen.Root().CreateChild("playStoreReview")->AddComponent<QuickPlayStoreReviewManager>();
            manager->reviewService = &review;
        });
        engine->Step(1);
    }

    // Runs the flow to its end: a flow that never ends is a fault in itself.
    void RunFlow() {
        manager->RequestReview();
        for (int frame = 0; frame < 30 && manager->isTryingToAskForReview; ++frame) {
            engine->Step(1);
        }
        // Thirty frames is the limit. ASSERT leaves only this helper, so after a failure the
        // caller still goes on to its own checks.
        ASSERT_FALSE(manager->isTryingToAskForReview) << "the review flow did not end";
    }

    engine::Log log;
    engine::FakeReviewService review;
    std::unique_ptr<engine::Engine> engine;
    QuickPlayStoreReviewManager* manager = nullptr;
};

TEST_F(StoreReviewTest, OkAnswersRequestThenLaunchAndClearTheTicket) {
    RunFlow();
    EXPECT_EQ(review.requests, 1);
    EXPECT_EQ(review.launches, 1);
    EXPECT_FALSE(manager->_myPlayReviewInfo.has_value());
    EXPECT_TRUE(log.Contains("requestFlowOperationRoutine"));
    EXPECT_TRUE(log.Contains("launchFlowOperationRoutine"));
    EXPECT_FALSE(log.Contains("error"));
}

struct ErrorCase {
    const char* request;
    const char* launch;
    // Launches expected in the end: 0 when the request fails, since the launch step is not
    // reached, 1 when the launch itself fails.
    int launches;
    const char* logged;
};

class StoreReviewErrorTest : public StoreReviewTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(StoreReviewErrorTest, AnErrorIsLoggedWithItsNameAndEndsTheFlow) {
    const ErrorCase& c = GetParam();
    review.requestAnswer = c.request;
    review.launchAnswer = c.launch;
    RunFlow();
    EXPECT_EQ(review.requests, 1);
    EXPECT_EQ(review.launches, c.launches);
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    EXPECT_FALSE(manager->_myPlayReviewInfo.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StoreReviewErrorTest,
    ::testing::Values(ErrorCase{"error:PlayStoreNotFound", "ok", 0, "review info error: PlayStoreNotFound"},
                      ErrorCase{"ok", "error:ErrorOpeningFlow", 1, "review launch error: ErrorOpeningFlow"}));

TEST_F(StoreReviewTest, EachFlowMakesItsOwnClientAndCanRunAgain) {
    RunFlow();
    review.requestAnswer = "error:NoTicket";
    RunFlow();
    review.requestAnswer = "ok";
    RunFlow();
    // Run by run the counts go 1/1, 2/1 and 3/2: the run with "error:NoTicket" asks but does not
    // launch.
    EXPECT_EQ(review.requests, 3);
    EXPECT_EQ(review.launches, 2);
}

TEST(FakeReviewServiceTest, AcceptsOnlyOkOrANamedError) {
    EXPECT_TRUE(engine::FakeReviewService::IsValidAnswer("ok"));
    EXPECT_TRUE(engine::FakeReviewService::IsValidAnswer("error:Invalid"));
    // The prefix needs a name after it, and the match is case-sensitive.
    EXPECT_FALSE(engine::FakeReviewService::IsValidAnswer("error:"));
    EXPECT_FALSE(engine::FakeReviewService::IsValidAnswer("OK"));
    EXPECT_FALSE(engine::FakeReviewService::IsValidAnswer(""));
}

}  // namespace

namespace {

TEST(ReviewPlatformTest, WithoutAServiceOfItsOwnTheFlowAsksThePlatformsFake) {
    engine::Log log;
    log.SetEcho(false);
    engine::Services services;
    services.log = &log;
    QuickPlayStoreReviewManager* manager = nullptr;
    engine::Engine engine(services, [&manager](engine::Screen& screen, engine::Services&) {
        manager = screen.Root().CreateChild("playStoreReview")->AddComponent<QuickPlayStoreReviewManager>();
    });
    engine.Step(1);
    // The platform's fake is not made by this test and may have counted requests already, so the
    // check is on the difference.
    const int before = ReviewPlatform::Fake().requests;
    manager->RequestReview();
    engine.Step(3);
    EXPECT_EQ(ReviewPlatform::Fake().requests, before + 1);
    EXPECT_FALSE(manager->isTryingToAskForReview);
}

}  // namespace
