/*
 * Tests the messaging controller against a fake push service, with no network. Most tests set the
 * fake's answers first, then call Build, which creates the component and steps the screen so that
 * it starts. After that they feed it through the driver's "push" op and read the outcome from the
 * log or from the fake's own records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engage/PushDriverOp.h"
#include "engage/QuickFirebaseMessaging.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/driver/Driver.h"
#include "engine/services/FakePushService.h"
#include "engine/tests/TestScreen.h"

namespace {

using engine::test::TestScreen;

// The main screen's messaging controller on the headless fake, with the driver's "push" op.
struct PushFixture : ::testing::Test {
    // Declared before the screen and so destroyed after it: the component on the screen holds a
    // pointer to this service. The driver, declared after the screen, goes before both.
    engine::FakePushService push;
    TestScreen t;
    std::unique_ptr<engine::Driver> driver;
    QuickFirebaseMessaging* messaging = nullptr;

    // Answers that should affect the start must be set on the fake before this call, because it
    // steps the screen.
    void Build(const std::string& topic = "TestTopic") {
        driver = std::make_unique<engine::Driver>(t.E());
        RegisterPushOp(*driver, push);
        messaging = t.Root().CreateChild("QuickFirebaseMessaging")->AddComponent<QuickFirebaseMessaging>();
        // Set before the first step, since the component uses both the service and the topic when
        // it starts.
        messaging->service = &push;
        messaging->topic = topic;
        t.Step(2);
    }

    std::string Send(const std::string& line) { return driver->Handle(line); }

    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const auto& line : t.log.Tail(1000)) lines.push_back(line.text);
        return lines;
    }
    // Compares whole lines, so an expected text must be complete; a part of a line does not match.
    bool Logged(const std::string& text) {
        for (const auto& line : Lines())
            if (line == text) return true;
        return false;
    }
};

TEST_F(PushFixture, StartSubscribesToTheDeploymentTopicAndAsksPermission) {
    Build("vandrel-players");
    EXPECT_EQ(messaging->dependencyStatus, engine::PushDependencyStatus::Available);
    ASSERT_EQ(push.subscriptions, std::vector<std::string>{"vandrel-players"});
    EXPECT_EQ(push.permissionRequests, 1);
    EXPECT_TRUE(push.HasHandlers());
    EXPECT_TRUE(Logged("SubscribeAsync completed"));
    EXPECT_TRUE(Logged("Firebase Messaging Initialized"));
    EXPECT_TRUE(Logged("RequestPermissionAsync completed"));
}

// Calls the static logging function directly with ready-made answers, so it needs no Build. A
// plain error answer reads "error:CODE:TEXT" and logs a second line "Error.CODE: TEXT"; with the
// code left empty, as in "error::the network is down", that line is the text alone.
TEST_F(PushFixture, TaskCompletionLinesForEachOutcome) {
    struct Case {
        std::string answer;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"ok", {"RequestPermissionAsync completed"}},
        {"cancel", {"RequestPermissionAsync canceled."}},
        {"error:InvalidArgument:the topic is not valid",
         {"RequestPermissionAsync encounted an error.", "Error.InvalidArgument: the topic is not valid"}},
        {"error::the network is down", {"RequestPermissionAsync encounted an error.", "the network is down"}},
    };
    for (const auto& c : cases) {
        engine::Log log;
        log.SetEcho(false);
        QuickFirebaseMessaging::LogTaskCompletion(*engine::FakePushService::Answer(c.answer), "RequestPermissionAsync",
                                                  log);
        std::vector<std::string> lines;
        for (const auto& line : log.Tail(10)) lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines) << c.answer;
    }
}

TEST_F(PushFixture, UnavailableServiceLogsItsStatusAndRegistersNothing) {
    // Set before Build, so the controller meets the missing dependency on its very first check.
    push.dependencyAnswer = engine::PushDependencyStatus::UnavailableMissing;
    Build();
    EXPECT_TRUE(Logged("Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_TRUE(push.subscriptions.empty());
    EXPECT_FALSE(push.HasHandlers());
}

TEST_F(PushFixture, MessageWithEverythingIsLoggedInOrderAndTokenNever) {
    Build();
    // Drops the start-up lines, so that the whole log can be compared with the expected list.
    t.log.Clear();
    const std::string reply =
        Send(R"({"op":"push","sender":"server","message":{"notification":{"title":"Draw held","body":"You won 350",)"
             R"("android_channel_id":"results"},"from":"/topics/TestTopic","link":"vandrel://transactions",)"
             R"("data":{"entry":"42","kind":"blind"}},"token":"tok-SECRET-123"})");
    EXPECT_NE(reply.find("\"ok\":true"), std::string::npos) << reply;
    // Handling the op queues the message and token; this step lets the controller's lines reach
    // the log before they are read.
    t.Step(1);
    const std::vector<std::string> expected = {"Received a new message",
                                               "title: Draw held",
                                               "body: You won 350",
                                               "android channel_id: results",
                                               "from: /topics/TestTopic",
                                               "link: vandrel://transactions",
                                               "data:",
                                               "  entry: 42",
                                               "  kind: blind",
                                               "Received Registration Token"};
    // Comparing the full list checks the order and also that nothing else is logged, such as the
    // sender given in the request.
    EXPECT_EQ(Lines(), expected);
    for (const auto& line : Lines()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

// The wait doubles after each failure: tries come at about 0, 2, 6 and 14 s. The checks at 2.5,
// 6.5 and 15 s each fall just after a try, so every count is settled when it is read.
TEST_F(PushFixture, FailedSubscriptionIsRetriedWithGrowingWaits) {
    push.subscribeAnswer = "error:Unavailable:no route to the push server";
    Build();
    EXPECT_EQ(messaging->subscribeAttempts, 1);
    while (engine::Time::time < 2.5) t.Step(1);
    EXPECT_EQ(messaging->subscribeAttempts, 2);  // after 2 s
    while (engine::Time::time < 6.5) t.Step(1);
    EXPECT_EQ(messaging->subscribeAttempts, 3);  // then after 4 more
    // Changed at 6.5 s, between the third and fourth tries, so the fourth is the first to succeed.
    Send(R"({"op":"push","subscribe":"ok"})");
    while (engine::Time::time < 15) t.Step(1);
    EXPECT_EQ(messaging->subscribeAttempts, 4);  // 8 s later it holds, and stops asking
    while (engine::Time::time < 60) t.Step(1);
    // Had the doubling gone on, a fifth try would have come 16 s after the fourth, at about 30 s;
    // reaching 60 s with four shows that success ends the retries.
    EXPECT_EQ(messaging->subscribeAttempts, 4);
    EXPECT_TRUE(Logged("SubscribeAsync completed"));
}

TEST_F(PushFixture, ToggleFlipsTheSwitchAndHandlersGoWithTheScreen) {
    Build();
    // The switch starts on, so the first toggle reports false and the second turns it on again.
    const std::string reply = Send(R"({"op":"push","toggle_token_on_init":true})");
    EXPECT_NE(reply.find("\"token_registration_on_init\":false"), std::string::npos) << reply;
    EXPECT_TRUE(Logged("Set TokenRegistrationOnInitEnabled to False"));
    Send(R"({"op":"push","toggle_token_on_init":true})");
    EXPECT_TRUE(Logged("Set TokenRegistrationOnInitEnabled to True"));

    // The fake outlives the controller, so handlers left behind would point at a destroyed
    // component.
    t.S().Destroy(messaging->gameObject);
    t.Step(1);
    EXPECT_FALSE(push.HasHandlers());
    // An answer the op does not know is refused, and the refusal comes as a reply with "ok" false,
    // not as an exception out of Handle.
    EXPECT_NE(Send(R"({"op":"push","subscribe":"maybe"})").find("\"ok\":false"), std::string::npos);
}

}  // namespace
