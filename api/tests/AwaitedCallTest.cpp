// The awaited form of the calls: each answer route gives its outcome, and the loading overlay's
// guards held across a call end with it, whichever way it ends.
#include "api/tests/ApiFixture.h"

#include "api/Calls.h"
#include "api/records/CreatedContestDetails.h"
#include "api/records/GetCoinsTransaction.h"
#include "api/records/SavedContestDetails.h"
#include "api/records/SetCoinsTransaction.h"
#include "core/LoadingOverlay.h"
#include "core/UserDetails.h"
#include "testkit/Until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace api {
namespace {

using Text = std::optional<std::string>;

// Run() takes a plain engine::Task, so the outcome leaves the coroutine through a reference. The
// target must outlive the task; a test's local does, since Run() steps frames until the task has
// ended.
engine::Task AwaitCoins(Outcome<Text>& out) { out = co_await call::GetCoins("42"); }

class AwaitedCalls : public ApiFixture {};

TEST_F(AwaitedCalls, EveryAnswerRouteGivesItsOutcome) {
    struct Case {
        const char* name;
        RecordingServer::Reply reply;
        // NoNetwork is also the route of the 401, 404 and 500 rows, where a server did answer;
        // httpStatus and the message tell those apart.
        Route route;
        Text status;
        long httpStatus;
        // Stays empty for a refused answer even when the answer carries a total: the "9" in the
        // refused row must reach neither the outcome nor the record.
        Text total;
        // Compared only when the outcome is not accepted, so the value in the first row is a
        // filler that no check reads.
        core::ErrorMessage message;
    };
    const Case cases[] = {
        {"accepted",
         {200, R"({"Status":"OK","Result":{"TotalAmount":"750"}})"},
         Route::Accepted,
         "OK",
         200,
         "750",
         core::ErrorMessage::NoNetwork},
        {"refused",
         {200, R"({"Status":"Error","Result":{"TotalAmount":"9"}})"},
         Route::Refused,
         "Error",
         200,
         std::nullopt,
         core::ErrorMessage::Refused},
        {"refused without a status",
         {200, R"({"Result":{}})"},
         Route::Refused,
         std::nullopt,
         200,
         std::nullopt,
         core::ErrorMessage::Refused},
        // A session the server no longer takes is its refusal, not a failing server.
        {"401",
         {401, R"({"Status":"Unauthorized"})"},
         Route::NoNetwork,
         std::nullopt,
         401,
         std::nullopt,
         core::ErrorMessage::Refused},
        {"404",
         {404, R"({"Status":"OK"})"},
         Route::NoNetwork,
         std::nullopt,
         404,
         std::nullopt,
         core::ErrorMessage::ServerError},
        {"500",
         {500, "oops", "text/plain"},
         Route::NoNetwork,
         std::nullopt,
         500,
         std::nullopt,
         core::ErrorMessage::ServerError},
        {"not JSON",
         {200, "<html>proxy</html>", "text/html"},
         Route::NotJson,
         std::nullopt,
         200,
         std::nullopt,
         core::ErrorMessage::ServerError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records are process-wide. Without a reset, the 750 of the accepted row could still
        // stand in GetCoinsTransaction when a later row expects no total.
        ResetAll();
        server.AnswerAll(c.reply);
        Outcome<Text> outcome;
        Run(AwaitCoins(outcome));
        EXPECT_EQ(outcome.route, c.route);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.httpStatus, c.httpStatus);
        EXPECT_EQ(outcome.record, c.total);
        EXPECT_EQ(outcome.Accepted(), c.route == Route::Accepted);
        // Refused counts as neither accepted nor failed: the answer was read, and it said no.
        EXPECT_EQ(outcome.Failed(), c.route == Route::NoNetwork || c.route == Route::NotJson);
        // The process-wide record is written as the callback form writes it.
        EXPECT_EQ(GetCoinsTransaction::totalAmount, c.total);
        if (!outcome.Accepted()) {
            EXPECT_EQ(MessageFor(outcome), c.message);
        }
    }

    ResetAll();
    PointAt(RecordingServer::UnreachableUrl());
    Outcome<Text> unreachable;
    // A value no call gives, so the 0 expected below must have been written by the call and cannot
    // be left from the start.
    unreachable.httpStatus = -1;
    Run(AwaitCoins(unreachable));
    EXPECT_EQ(unreachable.route, Route::NoNetwork);
    EXPECT_EQ(unreachable.httpStatus, 0);
    // Nothing listens there: the server is down, not this device offline.
    EXPECT_EQ(unreachable.noAnswer, engine::NoAnswer::ServerDown);
    EXPECT_EQ(MessageFor(unreachable), core::ErrorMessage::ServerDown);

    ResetAll();
    // A host name that does not resolve. Unlike the address above, where the connection itself
    // finds no listener, this gives NoAnswer::NoNetwork, and the message changes with it.
    PointAt("https://vandrel-no-such-host.internal");
    Outcome<Text> unresolved;
    Run(AwaitCoins(unresolved));
    EXPECT_EQ(unresolved.noAnswer, engine::NoAnswer::NoNetwork);
    EXPECT_EQ(MessageFor(unresolved), core::ErrorMessage::NoNetwork);
}

// The second call starts only after the first has ended, so one task covers both a call that is
// sent and one that is not.
engine::Task AwaitSignInThenTransactions(Outcome<call::SignedIn>& signedIn, Outcome<call::Transactions>& unsent) {
    signedIn = co_await call::SignIn("9876543210", false);
    // The empty user id keeps this call from being sent. It still ends with an outcome,
    // Route::Refused, so the awaiting task goes on instead of hanging.
    unsent = co_await call::GetMyTransactions("", 0);
}

TEST_F(AwaitedCalls, AnAcceptedCallHandsBackItsRecordAndACallThatCannotBeSentEndsAtOnce) {
    // AnswerAll covers every path, so the transactions call would get an OK too if it went out;
    // Refused and the request count of 1 show that it did not.
    server.AnswerAll({200, R"({"Status":"OK","Result":{"UserId":"77","Token":"tok-new"}})"});
    Outcome<call::SignedIn> signedIn;
    Outcome<call::Transactions> unsent;
    Run(AwaitSignInThenTransactions(signedIn, unsent));
    // An Outcome tests true when accepted. The ASSERT stops the test here, before the record is
    // read through -> for a call that failed.
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->userId, "77");
    EXPECT_EQ(signedIn->token, "tok-new");
    EXPECT_EQ(core::UserDetails::userId, "77");
    // ResetAll() left the fixture's stored token in the store, so finding tok-new shows that the
    // sign-in replaced it.
    EXPECT_EQ(Prefs().GetString("token"), "tok-new");
    EXPECT_EQ(unsent.route, Route::Refused);
    EXPECT_EQ(server.RequestCount(), 1u);  // the transactions call sent nothing
}

engine::Task AwaitContestAndPosting(Outcome<CreatedContest>& created, Outcome<SavedSet>& saved,
                                    Outcome<call::Posting>& posted, Outcome<SavedSet>& refused) {
    // Creation has to come first: both saves take their contest id from its record, which is how
    // the 9 of the answer gets into the SaveContest bodies.
    created = co_await call::CreateContest(500, 0, 42, 1);
    saved = co_await call::SaveContest(created->contestId, 33);
    posted = co_await call::SetCoins(42, 0, 500, 1, "Bonus", "0", 0, true);
    refused = co_await call::SaveContest(created->contestId, 34);
}

// The contest calls and the posting hand back what they read; the records keep the last accepted
// answer, so a refused save leaves the set a screen or the driver last read.
TEST_F(AwaitedCalls, TheContestCallsAndThePostingHandBackTheirAnswer) {
    server.Answer("/admin/api/Contest/ContestCreate",
                  R"({"Status":"OK","Result":{"ContestId":9,"UserId":42,"AmountWon":"950","UserName":"opponent",)"
                  R"("ProfilePic":"http://x/o.png"}})");
    // The replies are used up in order, so the save of 33 is accepted and the save of 34 refused.
    // Swapping the saves in the task would swap their outcomes.
    server.AnswerInTurn("/admin/api/Contest/SaveContest",
                        {{200, R"({"Status":"OK","Result":{"ContestId":9,"SystemNo":40,"MyUserNo":33,)"
                               R"("OtherUserNo":45,"AmountWon":0}})"},
                         {200, R"({"Status":"Error","Result":{"SystemNo":1}})"}});
    server.Answer("/admin/api/Transaction/AddCoinTransaction",
                  R"({"Status":"OK","Result":{"TotalAmount":"1225","Amount":"225","GameType":0}})");
    Outcome<CreatedContest> created;
    Outcome<SavedSet> saved;
    Outcome<call::Posting> posted;
    Outcome<SavedSet> refused;
    Run(AwaitContestAndPosting(created, saved, posted, refused));

    ASSERT_TRUE(created);
    EXPECT_EQ(created->contestId, 9);
    // The answer carries this amount as the string "950", and the record holds it as a number.
    EXPECT_EQ(created->amountWon, 950);
    EXPECT_EQ(created->userName, "opponent");
    EXPECT_EQ(created->profilePic, "http://x/o.png");
    // The last body is that of the refused save, hence 34 and not 33.
    EXPECT_EQ(server.LastBody("/admin/api/Contest/SaveContest"), R"({"ContestId":9,"MyUserNo":34})");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->systemNo, 40);
    EXPECT_EQ(saved->otherUserNo, 45);
    EXPECT_EQ(saved->amountWon, 0);  // told, and nothing won: not the creation's figure
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->totalAmount, "1225");
    EXPECT_EQ(posted->amount, "225");
    EXPECT_EQ(refused.route, Route::Refused);
    // The refused answer did carry a SystemNo of 1; the outcome keeps the default 0, because a
    // refused result is not taken over.
    EXPECT_EQ(refused->systemNo, 0);

    EXPECT_EQ(CreatedContestDetails::contest.userName, "opponent");
    EXPECT_EQ(SavedContestDetails::set.systemNo, 40);
    // The status follows the latest answer while the set stays that of the last accepted one, so
    // the two fields can belong to different calls.
    EXPECT_EQ(SavedContestDetails::status, "Error");
    EXPECT_EQ(SetCoinsTransaction::amount, "225");
}

// Holds the overlay across one awaited call, as a controller does.
engine::Task CoinsUnderTheOverlay(int& ended, std::string userId = "42") {
    // The guard lives in the coroutine's frame. It is released when the body finishes, and equally
    // when the suspended task is destroyed by a reload or with its owner.
    auto busy = core::LoadingOverlay::Hold();
    // userId is taken by value, so the frame owns a copy; a reference to the default or a caller's
    // temporary would dangle once the task is suspended.
    auto outcome = co_await call::GetCoins(userId);
    // Reached only if the call ended and the task resumed, so a dropped call leaves the count
    // alone.
    ++ended;
}

// Runs its harness without waiting for transfers, so frames go on while a reply is held back and
// the overlay can be looked at in the middle of a call.
class OverlayAcrossCalls : public ::testing::Test {
protected:
    void SetUp() override {
        API::ResetRecords();
        connection = core::LoadingOverlay::Connect([this](bool shown) { visual.push_back(shown); });
        // Forgets whatever was reported while connecting, so the tests compare only the changes
        // they cause.
        visual.clear();
    }
    void TearDown() override { API::ResetRecords(); }

    // Frames until the server has seen `count` requests.
    void FramesUntilRequests(std::size_t count) {
        ASSERT_TRUE(testkit::StepUntil([&] { return harness.server.RequestCount() >= count; },
                                       [this] { harness.engine->Frame(); }));
    }

    ApiHarness harness{ApiHarness::Options{false}};
    std::vector<bool> visual;
    // Declared last and so destroyed first, while the vector its callback writes to still exists.
    core::LoadingOverlay::Connection connection;
};

TEST_F(OverlayAcrossCalls, TheOverlayStaysUpUntilTheLastCallEndsWhicheverWayItEnds) {
    // One call answers at once, refused; the other is held back and then fails with a 500.
    harness.server.Answer("/admin/api/Transaction/GetMyCoinTransactions/42", {200, R"({"Status":"Error"})"});
    int ended = 0;
    auto refused = harness.Start(CoinsUnderTheOverlay(ended));
    // The user id is part of the path, so the two calls get different answers. The 400 ms delay
    // leaves time to see the first call end alone.
    harness.server.Answer("/admin/api/Transaction/GetMyCoinTransactions/43",
                          {500, "down", "text/plain", std::chrono::milliseconds(400)});
    auto failed = harness.Start(CoinsUnderTheOverlay(ended, "43"));
    // Both guards are held before any frame has run: Start() already takes a task to its first
    // wait. Two holds give a single true, as only a change of visibility is reported.
    EXPECT_EQ(core::LoadingOverlay::Count(), 2);
    EXPECT_EQ(visual, std::vector<bool>{true});

    // Frames do not wait here and the reply takes real time, so the limit is on the steady clock;
    // it keeps a lost reply from hanging the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ended < 1 && std::chrono::steady_clock::now() < until) harness.engine->Frame();
    ASSERT_EQ(ended, 1);
    EXPECT_TRUE(core::LoadingOverlay::Shown());  // one still in flight
    EXPECT_EQ(visual, std::vector<bool>{true});

    harness.RunUntilDone({refused, failed});
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(core::LoadingOverlay::Count(), 0);
    EXPECT_EQ(visual, (std::vector<bool>{true, false}));
}

TEST_F(OverlayAcrossCalls, AReloadOrTheOwnersEndMidCallBringsItDown) {
    harness.server.AnswerAll(
        {200, R"({"Status":"OK","Result":{"TotalAmount":"5"}})", "application/json", std::chrono::milliseconds(300)});
    int ended = 0;
    harness.Start(CoinsUnderTheOverlay(ended));
    // The call must really be under way before the reload, or the test would only show the end of
    // a task whose request never left.
    FramesUntilRequests(1);
    harness.engine->MainScreen().RequestReload();
    harness.engine->Frame();
    EXPECT_EQ(core::LoadingOverlay::Count(), 0);
    EXPECT_EQ(visual, (std::vector<bool>{true, false}));

    // The next wait is for one recorded request; the one from the first half would satisfy it at
    // once.
    harness.server.Clear();
    harness.Start(CoinsUnderTheOverlay(ended));
    FramesUntilRequests(1);
    // The reload replaced harness.caller, so this is the new screen's object, the one the second
    // task was started on.
    harness.engine->MainScreen().Destroy(harness.caller->gameObject);
    harness.engine->Frame();
    EXPECT_EQ(core::LoadingOverlay::Count(), 0);
    EXPECT_EQ(visual, (std::vector<bool>{true, false, true, false}));
    // Neither body got past its await, so the overlay came down through the destroyed tasks alone.
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(harness.http.InFlight(), 0u);
}

}  // namespace
}  // namespace api
