// Calls in flight together, and a screen reload that takes them away.
#include "api/tests/ApiFixture.h"

#include "api/API.h"
#include "api/records/AppVersionDetails.h"
#include "api/records/GetCoinsTransaction.h"
#include "api/records/GetTodayJackpot.h"
#include "api/records/GetWinners.h"
#include "api/records/SeenWinningNumbers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace api {
namespace {

using Trace = std::vector<std::string>;

class ApiInFlight : public ApiFixture {};

TEST_F(ApiInFlight, SeveralCallsAtOnceEachEndInTheirOwnCallback) {
    // Every reply waits until all five requests are being served together:
    // the calls finish only if the client really sent them side by side.
    auto held = [](std::string body) {
        return RecordingServer::Reply{200, std::move(body), "application/json", {}, 5};
    };
    server.Answer(
        "/admin/api/jackpot/GetTodayJackpot",
        held(R"({"Status":"OK","Result":{"Coin100":{"JackpotAmount":"1"},"Coin500":{"JackpotAmount":"5"}}})"));
    server.Answer("/admin/api/Transaction/GetWinner", held(R"({"Status":"OK","Results":[{"UserName":"A"}]})"));
    server.Answer("/admin/api/User/getMinimumVersion", held(R"({"MinimumVersion":12})"));
    server.Answer("/admin/api/WinningNumber/GetSeenWinningNumber",
                  held(R"({"Status":"OK","Result":{"B1":"1","B2":"2","B3":"3","B4":"4","B5":"5","R1":"6"}})"));
    server.Answer("/admin/api/Transaction/GetMyCoins", held(R"({"Status":"Error"})"));

    CallRecorder jackpot, winners, seen, wallet;
    std::vector<engine::TaskHandle> handles = {
        harness.Start(API::GetJackpotEnumerator(jackpot.Flag("isSuccess"))),
        harness.Start(API::GetWinnerListEnumerator(0, winners.Flag("isSuccess"))),
        harness.Start(API::GetMinimumAppVersionEnumerator()),
        harness.Start(
            API::GetSeenWinningNumberEnumerator(seen.Numbers("seenWinningNumber"), seen.Action("failureAction"))),
        harness.Start(API::GetMyTransactionsEnumerator("42", 0, wallet.Flag("isSuccess"))),
    };
    harness.RunUntilDone(handles);

    EXPECT_EQ(server.MaxInFlight(), 5u);
    EXPECT_EQ(jackpot.Trace(), Trace{"isSuccess(true)"});
    EXPECT_EQ(winners.Trace(), Trace{"isSuccess(true)"});
    EXPECT_EQ(seen.Trace(), Trace{"seenWinningNumber(1,2,3,4,5,6)"});
    EXPECT_EQ(wallet.Trace(), Trace{"isSuccess(false)"});
    EXPECT_EQ(AppVersionDetails::minimumAppVersion, 12);
    EXPECT_EQ(GetTodayJackpot::jackpot500Amount, "5");
    EXPECT_EQ(GetWinners::winnerDict.size(), 1u);
    EXPECT_EQ(harness.http.InFlight(), 0u);
}

// The driver's way: frames do not wait, the answers come while the game runs.
class ApiReload : public ::testing::Test {
protected:
    void SetUp() override { API::ResetRecords(); }
    void TearDown() override { API::ResetRecords(); }
    ApiHarness harness{ApiHarness::Options{false}};
};

TEST_F(ApiReload, AReloadDropsTheOldScreensCallsAndTheirCallbacks) {
    harness.server.AnswerAll(
        {200, R"({"Status":"OK","Result":{"TotalAmount":"5"}})", "application/json", std::chrono::milliseconds(300)});
    CallRecorder old;
    for (int i = 0; i < 3; ++i) harness.Start(API::GetCoinsEnumerator("42", old.Flag("isSuccess")));
    harness.Start(API::GetSeenWinningNumberEnumerator(old.Numbers("seenWinningNumber"), old.Action("failureAction")));

    // Reload once all four requests have reached the server.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (harness.server.RequestCount() < 4 && std::chrono::steady_clock::now() < until) {
        harness.engine->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(harness.server.RequestCount(), 4u);
    ApiCaller* before = harness.caller;
    harness.engine->MainScreen().RequestReload();
    harness.engine->Frame();
    ASSERT_NE(harness.caller, before);
    EXPECT_EQ(harness.http.InFlight(), 0u);  // the transfers went with their tasks

    // Long after the answers would have come, nothing of the old screen ran.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    harness.engine->Step(30);
    EXPECT_TRUE(old.Callbacks().empty());
    EXPECT_EQ(GetCoinsTransaction::status, std::nullopt);

    // The new screen's calls work as before.
    CallRecorder fresh;
    harness.server.AnswerAll({200, R"({"Status":"OK","Result":{"TotalAmount":"5"}})"});
    harness.Run(API::GetCoinsEnumerator("42", fresh.Flag("isSuccess")));
    EXPECT_EQ(fresh.Trace(), Trace{"isSuccess(true)"});
}

}  // namespace
}  // namespace api
