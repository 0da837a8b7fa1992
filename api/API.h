#pragma once

#include "api/records/IndividualDetail.h"
#include "api/records/RowMap.h"
#include "engine/Task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Services.h"

namespace api {

// Value callbacks: the six numbers in the order B1, B2, B3, B4, B5, R1.
using SeenWinningNumberDelegate =
    std::function<void(std::optional<std::string> b1, std::optional<std::string> b2, std::optional<std::string> b3,
                       std::optional<std::string> b4, std::optional<std::string> b5, std::optional<std::string> r1)>;
using BlindWinningNumberDelegate = SeenWinningNumberDelegate;
using DrawNumberDelegate = SeenWinningNumberDelegate;
// Receives QuizDetails::questionsDict itself, not a copy.
using QuizQuestionDelegate = std::function<void(RowMap& delegateDict)>;
using TransactionDetailDelegate = std::function<void(const IndividualDetail& detail)>;

// One operation per endpoint of the game server. Each returns a timed task
// that sends nothing until it is started; the task sends one request, writes
// what it reads into the process-wide records and then calls back. Every call
// whose caller waits for a callback ends in exactly one callback; an answer
// below 400 whose body is no JSON object takes the same route as a transport
// failure. Arguments are copied into the task, so callers may pass temporaries.
// Each is a thin callback form over its awaited form in api/Calls.h, which new code uses.
class API {
public:
    using Text = std::optional<std::string>;
    using Action = std::function<void()>;  // may be empty: then skipped
    using FlagCallback = std::function<void(bool)>;

    // Where the calls go and the services they use. Without this, a call
    // takes the running engine's services and the settings' serviceBaseURL.
    static void Configure(const engine::Services& services, std::string serviceBaseURL);
    static void Unconfigure();
    static std::string ServiceBaseURL();
    // Points every later call at another server (one the player named at first start).
    static void SetServiceBaseURL(std::string serviceBaseURL);

    // Empties every response record (not UserDetails): for tests, and at logout.
    static void ResetRecords();

    // Account calls.
    static engine::Task SignInEnumerator(Text mobileNo, bool isGuest, Action SignInSuccessAction,
                                         Action UserNotExistAction, Action NetworkErrorAction);
    static engine::Task SignUpEnumerator(Text mobileNo, Action SignUpSuccessAction, Action UserAlreadyExistAction,
                                         Action NetworkErrorAction);
    static engine::Task VerifyOtpEnumerator(Text mobileNo, Text otp, Action ValidOtpAction, Action invalidOtpAction,
                                            Action NetworkErrorAction);
    static engine::Task ResendOtpEnumerator(Text mobileNo, bool isGuest, Action ResendSuccessAction,
                                            Action ResendFailAction, Action NetworkErrorAction);
    static engine::Task UpdateUserDetailsEnumerator(Text mobileNo, Text deviceType, Text deviceToken, Text isPlayStore,
                                                    Text isGuest, Text userId, Text userName, Text fullName,
                                                    Text emailId, Text state, Text refCode, Text isSms, Text isEmail,
                                                    Text isAge, Text isTnC, Action updateSuccessAction,
                                                    Action updateFailAction, Action networkErrorAction);
    static engine::Task GetUserNameForGuestEnumerator(Text userId, Action getSuccessAction, Action getFailAction,
                                                      Action networkErrorAction);
    static engine::Task SetNewUserUserNameEnumerator(Text userId, Text newUserName, FlagCallback isSuccess);
    // Revokes the account's tokens on the server (the stored token's). The
    // request leaves when the task starts and is not cancelled with it, so a
    // logout may delete the store and reload right after starting it.
    static engine::Task SignOutEnumerator(FlagCallback isSuccess);
    static engine::Task CheckAuthTokenEnumerator();
    static engine::Task GetMinimumAppVersionEnumerator();
    static engine::Task GetRemainingTimeEnumerator(FlagCallback isSuccess);

    // Game data calls. The value-callback calls take an optional failure
    // callback; without one a failure is silent.
    static engine::Task GetSeenWinningNumberEnumerator(SeenWinningNumberDelegate seenWinningNumber,
                                                       Action failureAction = {});
    static engine::Task GetBlindWinningNumberEnumerator(BlindWinningNumberDelegate blindWinningNumber,
                                                        Action failureAction = {});
    static engine::Task GetDrawNumberEnumerator(std::int32_t coinValue, std::int32_t gameType,
                                                std::int32_t gameCategory, std::int32_t userId,
                                                DrawNumberDelegate drawNumber, Action failureAction = {});
    static engine::Task SetBlindDrawNumberEnumerator(std::int32_t coinValue, std::int32_t gameType,
                                                     std::int32_t gameCategory, std::int32_t userId, std::int32_t b1,
                                                     std::int32_t b2, std::int32_t b3, std::int32_t b4, std::int32_t b5,
                                                     std::int32_t r1, FlagCallback isSucess);
    static engine::Task GetQuizQuestionsEnumerator(QuizQuestionDelegate quizQuestion, Action SetDefaultQuestion);
    static engine::Task SetQuizPlayedEnumerator(Text questionId, Text question, Text answer, bool isCorrect,
                                                FlagCallback isSuccess);

    // Wallet, jackpot, winners and picture calls.
    static engine::Task GetCoinsEnumerator(Text userId, FlagCallback isSuccess);
    static engine::Task SetCoinsEnumerator(std::int32_t userId, std::int32_t gameType, std::int32_t amount,
                                           std::int32_t transactionType, Text description, Text userNumberId,
                                           std::int32_t contestId, bool isBonus, FlagCallback isSuccess);
    static engine::Task GetJackpotEnumerator(FlagCallback isSuccess);
    static engine::Task GetMyTransactionsEnumerator(Text userId, std::int32_t gameType, FlagCallback isSuccess);
    static engine::Task GetWinnerListEnumerator(std::int32_t gameType, FlagCallback isSuccess);
    static engine::Task SetUserDPEnumerator(Text userId, Text userDP, FlagCallback isSuccess);
    static engine::Task GetUserDPEnumerator(Text userId, FlagCallback isSuccess);

    // Contest calls.
    static engine::Task CreateContest(std::int32_t coinValue, std::int32_t gameType, std::int32_t userId,
                                      std::int32_t condition, FlagCallback isSuccess);
    static engine::Task SaveContest(std::int32_t contestId, std::int32_t myUserNo, FlagCallback isSuccess);

    // The detail of one transaction's game entry. Authorised with
    // UserDetails.token, or the stored token when the session has none (after
    // a restart). The failure callback is optional, as above.
    static engine::Task GetTransactionDetailEnumerator(Text userNumberId, TransactionDetailDelegate detailAction,
                                                       Action failureAction = {});
};

}  // namespace api
