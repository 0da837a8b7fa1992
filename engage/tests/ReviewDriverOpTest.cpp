/*
 * Sends "review" lines to the driver as a script would and checks both the JSON answer and the
 * fake service behind the op. The fixture registers the op on a driver over an engine with an
 * empty screen, and Ask turns one line into a parsed answer. The tests share no state, since gtest
 * builds a new fixture for each, so the fake starts from its default answers.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <memory>
#include <string>

#include "engage/ReviewDriverOp.h"
#include "engine/Engine.h"
#include "engine/driver/Driver.h"
#include "engine/services/Log.h"

namespace {

class ReviewDriverOpTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetEcho(false);
        engine::Services services;
        services.log = &log;
        engine = std::make_unique<engine::Engine>(services, [](engine::Screen&, engine::Services&) {});
        driver = std::make_unique<engine::Driver>(*engine);
        RegisterReviewOp(*driver, review);
    }

    rapidjson::Document Ask(const std::string& line) {
        rapidjson::Document answer;
        answer.Parse(driver->Handle(line).c_str());
        return answer;
    }

    // Declared before the engine and driver, which keep using them, so that reverse destruction
    // ends those two first.
    engine::Log log;
    engine::FakeReviewService review;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Driver> driver;
};

TEST_F(ReviewDriverOpTest, SetsTheAnswersOfBothSteps) {
    rapidjson::Document answer = Ask(R"({"id":1,"op":"review","request":"ok","launch":"error:ErrorLaunching"})");
    ASSERT_TRUE(answer["ok"].GetBool());
    EXPECT_STREQ(answer["launch"].GetString(), "error:ErrorLaunching");
    EXPECT_EQ(review.requestAnswer, "ok");
    EXPECT_EQ(review.launchAnswer, "error:ErrorLaunching");
}

TEST_F(ReviewDriverOpTest, ReportsHowOftenEachStepWasAskedWithoutChangingAnything) {
    review.CreateClient()->RequestReviewFlow();
    rapidjson::Document answer = Ask(R"({"id":2,"op":"review"})");
    ASSERT_TRUE(answer["ok"].GetBool());
    EXPECT_EQ(answer["requests"].GetInt(), 1);
    EXPECT_EQ(answer["launches"].GetInt(), 0);
    EXPECT_STREQ(answer["request"].GetString(), "ok");
}

TEST_F(ReviewDriverOpTest, RefusesAnUnknownAnswerAndKeepsTheOldOnes) {
    review.launchAnswer = "error:Before";
    // The valid launch comes before the refused request, so "error:Before" surviving shows that
    // nothing is stored until both have passed.
    rapidjson::Document answer = Ask(R"({"id":3,"op":"review","launch":"ok","request":"maybe"})");
    ASSERT_FALSE(answer["ok"].GetBool());
    EXPECT_NE(std::string(answer["error"].GetString()).find("request"), std::string::npos);
    EXPECT_EQ(review.requestAnswer, "ok");
    EXPECT_EQ(review.launchAnswer, "error:Before");
}

}  // namespace
