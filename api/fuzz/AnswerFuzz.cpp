// Every record reader of the API fed a raw answer body: the first byte picks the call and the
// second the HTTP status; the rest is the body the loopback server answers with. Each call ends
// in its callbacks' routes and leaves its records readable, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api/API.h"
#include "api/tests/ApiHarness.h"
#include "core/UserDetails.h"

namespace {

using api::API;
using Make = std::function<engine::Task()>;

// The lambdas put off making a task until one is picked, so an input starts a single call. The
// position in the list is what an input's first byte selects: with 26 entries, byte 30 gives 30 %
// 26 = 4, the details update. Adding or removing an entry therefore changes which call a saved
// input reaches.
const std::vector<Make>& Calls() {
    static const std::vector<Make> calls = {
        [] { return API::SignInEnumerator("9876543210", false, {}, {}, {}); },
        [] { return API::SignUpEnumerator("9876543210", {}, {}, {}); },
        [] { return API::VerifyOtpEnumerator("9876543210", "123456", {}, {}, {}); },
        [] { return API::ResendOtpEnumerator("9876543210", true, {}, {}, {}); },
        [] {
            return API::UpdateUserDetailsEnumerator("9876543210", "Android", "d", "True", "False", "42", "asha_r",
                                                    "Asha", "a@b.in", "Goa", "", "True", "True", "True", "True", {}, {},
                                                    {});
        },
        [] { return API::GetUserNameForGuestEnumerator("42", {}, {}, {}); },
        [] { return API::SetNewUserUserNameEnumerator("42", "asha_r", {}); },
        [] { return API::CheckAuthTokenEnumerator(); },
        [] { return API::GetMinimumAppVersionEnumerator(); },
        [] { return API::GetRemainingTimeEnumerator({}); },
        [] { return API::GetSeenWinningNumberEnumerator({}); },
        [] { return API::GetBlindWinningNumberEnumerator({}); },
        [] { return API::GetDrawNumberEnumerator(100, 0, 1, 42, {}); },
        [] { return API::SetBlindDrawNumberEnumerator(100, 0, 1, 42, 1, 2, 3, 4, 5, 6, {}); },
        [] { return API::GetQuizQuestionsEnumerator({}, {}); },
        [] {
            // Assigned before the task is made, so this entry starts with the same user number on
            // every run.
            core::UserDetails::userNumberId = "555";
            return API::SetQuizPlayedEnumerator("7", "q", "a", true, {});
        },
        [] { return API::GetCoinsEnumerator("42", {}); },
        [] { return API::SetCoinsEnumerator(42, 0, 500, 1, "Bonus", "555", 0, true, {}); },
        [] { return API::GetJackpotEnumerator({}); },
        [] { return API::GetMyTransactionsEnumerator("42", 0, {}); },
        [] { return API::GetWinnerListEnumerator(0, {}); },
        [] { return API::SetUserDPEnumerator("42", "iVBORw0KGgo=", {}); },
        [] { return API::GetUserDPEnumerator("42", {}); },
        [] { return API::CreateContest(100, 0, 42, 1, {}); },
        [] { return API::SaveContest(9, 3, {}); },
        [] { return API::GetTransactionDetailEnumerator("555", {}); },
    };
    return calls;
}

// 200 fills three of the ten slots, so success answers come up more often than each other status.
// A second byte of 13 gives 13 % 10 = 3, which is 201.
constexpr int kStatuses[] = {200, 200, 200, 201, 204, 302, 400, 401, 404, 500};

api::ApiHarness& Harness() {
    // Built on the first input and reused by the later ones, so whatever it collects has to be
    // cleared between inputs.
    static api::ApiHarness* harness = [] {
        auto* h = new api::ApiHarness();  // lives to the end: its server thread must not outlive a static
        h->log.SetEcho(false);
        return h;
    }();
    return *harness;
}

}  // namespace

// libFuzzer calls this for each input. Bytes 27 and 6 followed by {} pick call 27 % 26 = 1, the
// sign-up, and status slot 6, which is 400, with {} as the body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    api::ApiHarness& h = Harness();
    // The log and the records outlive a single input. Clearing both first keeps a result dependent
    // on its own bytes, so that it can be repeated from that input alone.
    h.log.Clear();
    API::ResetRecords();
    // Set before the call runs, so that the call meets this answer. The explicit length keeps zero
    // bytes inside the body, and an input of exactly two bytes gives an empty body.
    h.server.AnswerAll(
        {kStatuses[data[1] % std::size(kStatuses)], std::string(reinterpret_cast<const char*>(data + 2), size - 2)});
    h.Run(Calls()[data[0] % Calls().size()](), 10);
    return 0;
}
