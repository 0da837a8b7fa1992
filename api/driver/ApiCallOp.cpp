/*
 * Turns a driver request that names an API call into a running task and reports the callbacks it
 * made. Each entry of the operation table reads its arguments through CallArgs and hands the API
 * function callbacks made by CallRecorder. Build finds the entry, runs it and keeps the task only
 * if the arguments were good; Register then starts the task, lets the engine settle, stops the
 * call and replies with what was recorded.
 */
#include "api/driver/ApiCallOp.h"

#include "api/API.h"
#include "engine/Engine.h"
#include "engine/driver/Driver.h"

#include <memory>

#include <utility>

namespace api {

namespace {

using Ops = std::map<std::string, ApiCallOp::Builder>;

// The callbacks carry the parameter names of the operation.
Ops MakeOperations() {
    Ops ops;
    // The pattern for all entries: a bad argument does not stop the builder, it leaves an error in
    // the reader and yields a fallback value, and Build discards the task afterwards. ExpectCount
    // comes first so that a wrong count is reported rather than the missing argument it causes:
    // with one argument here, the error says 2 are taken and 1 was given. C++ does not fix the
    // order in which the call's arguments are evaluated, so with two bad arguments either may be
    // the one reported.
    ops["SignInEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(2);
        return API::SignInEnumerator(a.Text(0), a.Flag(1), r.Action("SignInSuccessAction"),
                                     r.Action("UserNotExistAction"), r.Action("NetworkErrorAction"));
    };
    ops["SignUpEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(1);
        return API::SignUpEnumerator(a.Text(0), r.Action("SignUpSuccessAction"), r.Action("UserAlreadyExistAction"),
                                     r.Action("NetworkErrorAction"));
    };
    ops["VerifyOtpEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(2);
        return API::VerifyOtpEnumerator(a.Text(0), a.Text(1), r.Action("ValidOtpAction"), r.Action("invalidOtpAction"),
                                        r.Action("NetworkErrorAction"));
    };
    ops["ResendOtpEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(2);
        return API::ResendOtpEnumerator(a.Text(0), a.Flag(1), r.Action("ResendSuccessAction"),
                                        r.Action("ResendFailAction"), r.Action("NetworkErrorAction"));
    };
    ops["UpdateUserDetailsEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        // All fifteen are read as text, including the yes-or-no ones such as isGuest, so a JSON
        // true is refused; only strings and null pass.
        a.ExpectCount(15);
        return API::UpdateUserDetailsEnumerator(a.Text(0), a.Text(1), a.Text(2), a.Text(3), a.Text(4), a.Text(5),
                                                a.Text(6), a.Text(7), a.Text(8), a.Text(9), a.Text(10), a.Text(11),
                                                a.Text(12), a.Text(13), a.Text(14), r.Action("updateSuccessAction"),
                                                r.Action("updateFailAction"), r.Action("networkErrorAction"));
    };
    ops["GetUserNameForGuestEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(1);
        return API::GetUserNameForGuestEnumerator(a.Text(0), r.Action("getSuccessAction"), r.Action("getFailAction"),
                                                  r.Action("networkErrorAction"));
    };
    ops["SetNewUserUserNameEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(2);
        return API::SetNewUserUserNameEnumerator(a.Text(0), a.Text(1), r.Flag("isSuccess"));
    };
    ops["SignOutEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        // A request without "args" passes this check too, since missing arguments count as zero.
        a.ExpectCount(0);
        return API::SignOutEnumerator(r.Flag("isSuccess"));
    };
    // This API function takes no callbacks, so the recorder goes unused.
    ops["CheckAuthTokenEnumerator"] = [](CallArgs& a, CallRecorder&) {
        a.ExpectCount(0);
        return API::CheckAuthTokenEnumerator();
    };
    ops["GetMinimumAppVersionEnumerator"] = [](CallArgs& a, CallRecorder&) {
        a.ExpectCount(0);
        return API::GetMinimumAppVersionEnumerator();
    };
    ops["GetRemainingTimeEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(0);
        return API::GetRemainingTimeEnumerator(r.Flag("isSuccess"));
    };
    ops["GetSeenWinningNumberEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(0);
        return API::GetSeenWinningNumberEnumerator(r.Numbers("seenWinningNumber"), r.Action("failureAction"));
    };
    ops["GetBlindWinningNumberEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(0);
        return API::GetBlindWinningNumberEnumerator(r.Numbers("blindWinningNumber"), r.Action("failureAction"));
    };
    ops["GetDrawNumberEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(4);
        return API::GetDrawNumberEnumerator(a.Int(0), a.Int(1), a.Int(2), a.Int(3), r.Numbers("drawNumber"),
                                            r.Action("failureAction"));
    };
    ops["SetBlindDrawNumberEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(10);
        return API::SetBlindDrawNumberEnumerator(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), a.Int(6),
                                                 a.Int(7), a.Int(8), a.Int(9), r.Flag("isSucess"));
    };
    ops["GetQuizQuestionsEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(0);
        return API::GetQuizQuestionsEnumerator(r.Questions("quizQuestion"), r.Action("SetDefaultQuestion"));
    };
    ops["SetQuizPlayedEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(4);
        return API::SetQuizPlayedEnumerator(a.Text(0), a.Text(1), a.Text(2), a.Flag(3), r.Flag("isSuccess"));
    };
    ops["GetCoinsEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(1);
        return API::GetCoinsEnumerator(a.Text(0), r.Flag("isSuccess"));
    };
    ops["SetCoinsEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        // The types are mixed, so positions matter: [42,0,100,1,"x",null,0,false] passes, with
        // null as an absent text at index 5, while a quoted "42" at index 0 is refused.
        a.ExpectCount(8);
        return API::SetCoinsEnumerator(a.Int(0), a.Int(1), a.Int(2), a.Int(3), a.Text(4), a.Text(5), a.Int(6),
                                       a.Flag(7), r.Flag("isSuccess"));
    };
    ops["GetJackpotEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(0);
        return API::GetJackpotEnumerator(r.Flag("isSuccess"));
    };
    ops["GetMyTransactionsEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(2);
        return API::GetMyTransactionsEnumerator(a.Text(0), a.Int(1), r.Flag("isSuccess"));
    };
    ops["GetWinnerListEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(1);
        return API::GetWinnerListEnumerator(a.Int(0), r.Flag("isSuccess"));
    };
    ops["SetUserDPEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(2);
        return API::SetUserDPEnumerator(a.Text(0), a.Text(1), r.Flag("isSuccess"));
    };
    ops["GetUserDPEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(1);
        return API::GetUserDPEnumerator(a.Text(0), r.Flag("isSuccess"));
    };
    // The lookup is by exact name, and this key and SaveContest have no "Enumerator" ending.
    ops["CreateContest"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(4);
        return API::CreateContest(a.Int(0), a.Int(1), a.Int(2), a.Int(3), r.Flag("isSuccess"));
    };
    ops["SaveContest"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(2);
        return API::SaveContest(a.Int(0), a.Int(1), r.Flag("isSuccess"));
    };
    ops["GetTransactionDetailEnumerator"] = [](CallArgs& a, CallRecorder& r) {
        a.ExpectCount(1);
        return API::GetTransactionDetailEnumerator(a.Text(0), r.Detail("detailAction"), r.Action("failureAction"));
    };
    return ops;
}

}  // namespace

const std::map<std::string, ApiCallOp::Builder>& ApiCallOp::Operations() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Ops ops = MakeOperations();
    return ops;
}

std::optional<engine::Task> ApiCallOp::Build(const std::string& name, const rapidjson::Value* args,
                                             CallRecorder& recorder, std::string& error) {
    const auto& ops = Operations();
    auto found = ops.find(name);
    if (found == ops.end()) {
        error = "unknown API operation \"" + name + "\"";
        return std::nullopt;
    }
    CallArgs reader(args, name);
    // The builder has to run before Ok is asked, because the arguments are only read and checked
    // inside it. The task it returns already holds callbacks tied to the recorder.
    engine::Task task = found->second(reader, recorder);
    if (!reader.Ok()) {
        // The task never started, so dropping it sends nothing.
        error = reader.Error();
        return std::nullopt;
    }
    return task;
}

void ApiCallOp::Register(engine::Driver& driver) {
    driver.RegisterOp("call", [](engine::DriverRequest& request, engine::DriverReply& reply) {
        const std::string name = request.String("api");
        // Without "args" the reader gets a null pointer and treats it as an empty list, which
        // suits the calls that take no arguments.
        const rapidjson::Value* args = request.Has("args") ? &request.Value("args") : nullptr;
        // Local to the request, so callbacks of different requests never mix; it must live until
        // the task has been stopped.
        CallRecorder recorder;
        std::string error;
        auto task = Build(name, args, recorder, error);
        // Thrown before anything is started, so an unknown name or a bad argument reaches the game
        // server with no request.
        if (!task) throw engine::DriverError(error);
        const double maxSeconds = request.Has("max_seconds") ? request.Number("max_seconds") : 60.0;
        engine::TaskHandle handle = request.engine.Tasks().Start(std::move(*task), nullptr, "call " + name);
        engine::Driver::Settle(request.engine, maxSeconds);
        // Must be read before Stop, after which a call that ended by itself could no longer be
        // told from one cut short.
        const bool finished = !handle.Running();
        // An unfinished call must never call back into the recorder, which goes now.
        handle.Stop();
        rapidjson::Document callbacks(&reply.Alloc());
        // Parse copies the strings into the document's allocator, so the temporary text from
        // ToJson may go at the end of this statement.
        callbacks.Parse(recorder.ToJson().c_str());
        // Deep-copies the parsed list with the reply's allocator, so the reply does not depend on
        // the local document.
        reply.Set("callbacks", rapidjson::Value(callbacks, reply.Alloc()));
        reply.Bool("finished", finished);
    });
}

}  // namespace api
