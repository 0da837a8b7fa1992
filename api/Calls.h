#pragma once

#include "api/Call.h"
#include "api/records/ContestDetail.h"
#include "api/records/CreatedContestDetails.h"
#include "api/records/IndividualDetail.h"
#include "api/records/SavedContestDetails.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The awaitable form of every call of the game server:
//
//   auto busy = core::LoadingOverlay::Hold();
//   auto outcome = co_await api::call::GetCoins(userId);
//   if (!outcome) {
//       core::ErrorPopup::Show(api::MessageFor(outcome));
//       co_return;
//   }
//   coinsLabel->text = outcome->value_or("0");
//
// Each call writes the same process-wide records as its `API::…Enumerator` form (which is a
// thin form over it) and also hands back what it read. Arguments are copied into the call.
// Await a call directly in a task; do not build its arguments as braced temporaries inside the
// co_await (see engine/Task.h).
namespace api::call {

using Text = std::optional<std::string>;
// Five black numbers and one red, B1 … R1, as the server sent them.
using Numbers = std::array<Text, 6>;

struct SignedIn {
    Text userId;
    Text token;
};
struct Tokened {
    Text token;
};
struct QuizPlayed {
    std::int32_t amountWon = 0;
    std::int32_t gameCategory = 0;
};
// The server's verdict on one quiz answer.
struct AnswerVerdict {
    bool correct = false;
    bool quizFailed = false;  // too many wrong answers for the quiz to pass
};
// A posting as the server booked it.
struct Posting {
    Text totalAmount;  // the wallet's balance after it
    Text amount;       // what it moved: a credit may be less than was asked
};
struct Jackpots {
    Text coin100;
    Text coin500;
};
struct Transactions {
    Text totalCoin;
    Text winning;
    Text lastMonthWinning;
    std::int32_t count = 0;  // rows in TransactionRows::transactionsDict
};

// Account calls.
Call<SignedIn> SignIn(Text mobileNo, bool isGuest);
Call<Tokened> SignUp(Text mobileNo);  // "UserExists" is a refusal with that status
Call<Tokened> VerifyOtp(Text mobileNo, Text otp);
Call<> ResendOtp(Text mobileNo, bool isGuest);
Call<> UpdateUserDetails(Text mobileNo, Text deviceType, Text deviceToken, Text isPlayStore, Text isGuest, Text userId,
                         Text userName, Text fullName, Text emailId, Text state, Text refCode, Text isSms, Text isEmail,
                         Text isAge, Text isTnC);
Call<Text> GetUserNameForGuest(Text userId);  // the user name
Call<> SetNewUserUserName(Text userId, Text newUserName);
Call<> CheckAuthToken();  // accepted when the server answered at all
Call<std::int32_t> GetMinimumAppVersion();
Call<Text> GetRemainingTime();  // accepted for any JSON answer, as the server sends no status

// Game data calls.
Call<Numbers> GetSeenWinningNumber();
Call<Numbers> GetBlindWinningNumber();
Call<Numbers> GetDrawNumber(std::int32_t coinValue, std::int32_t gameType, std::int32_t gameCategory,
                            std::int32_t userId);
Call<Numbers> SetBlindDrawNumber(std::int32_t coinValue, std::int32_t gameType, std::int32_t gameCategory,
                                 std::int32_t userId, std::int32_t b1, std::int32_t b2, std::int32_t b3,
                                 std::int32_t b4, std::int32_t b5, std::int32_t r1);
Call<std::int32_t> GetQuizQuestions();  // the count; the rows are QuizDetails::questionsDict
// Refused without sending when the entry or the question is no number.
Call<QuizPlayed> SetQuizPlayed(Text questionId, Text question, Text answer, bool isCorrect);
// One answer of the current entry's quiz, judged by the server; refused unsent like SetQuizPlayed.
Call<AnswerVerdict> JudgeAnswer(Text questionId, Text answer);

// Wallet, jackpot, winners and picture calls.
Call<Text> GetCoins(Text userId);  // the total
Call<Posting> SetCoins(std::int32_t userId, std::int32_t gameType, std::int32_t amount, std::int32_t transactionType,
                       Text description, Text userNumberId, std::int32_t contestId, bool isBonus);
Call<Jackpots> GetJackpot();
// Refused without sending when the user is no number.
Call<Transactions> GetMyTransactions(Text userId, std::int32_t gameType);
Call<std::int32_t> GetWinnerList(std::int32_t gameType);  // the count; rows in GetWinners::winnerDict
// The payment page's address (a path after serviceBaseURL) with a short-lived ticket of this
// session; the record stays empty when the answer names any other page.
Call<Text> GetPaymentPage(Text userId, std::int32_t amount);
Call<> SetUserDP(Text userId, Text userDP);
Call<> GetUserDP(Text userId);

// Contest calls; an accepted answer is also kept in CreatedContestDetails / SavedContestDetails.
Call<CreatedContest> CreateContest(std::int32_t coinValue, std::int32_t gameType, std::int32_t userId,
                                   std::int32_t condition);
Call<SavedSet> SaveContest(std::int32_t contestId, std::int32_t myUserNo);

Call<IndividualDetail> GetTransactionDetail(Text userNumberId);
// GET "/admin/api/Contest/GetDetail/" + the contest of a duel's transaction row.
Call<ContestDetail> GetContestDetail(Text contestId);

}  // namespace api::call
