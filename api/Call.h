#pragma once

#include "api/ServerAnswer.h"
#include "core/ErrorMessages.h"
#include "engine/services/Http.h"

#include <coroutine>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace api {

// Which way a call ended.
enum class Route {
    Accepted,   // a JSON answer with "Status" "OK"; the record is read
    Refused,    // a JSON answer with any other status (or none)
    NoNetwork,  // no answer at all, or HTTP 400 and above
    NotJson,    // an answer below 400 that is no JSON object
};

// A call that answers with its route only.
struct Nothing {};

// What `co_await api::call::X(...)` gives back.
template <class Record = Nothing>
struct Outcome {
    Route route = Route::NoNetwork;
    std::optional<std::string> status;                   // the answer's "Status", when a JSON answer came
    long httpStatus = 0;                                 // 0 when nothing answered
    engine::NoAnswer noAnswer = engine::NoAnswer::None;  // why nothing answered, when the transport knows
    Record record{};                                     // read only when accepted

    bool Accepted() const { return route == Route::Accepted; }
    bool Refused() const { return route == Route::Refused; }
    // Nothing readable came back: the callbacks' network-error route.
    bool Failed() const { return route == Route::NoNetwork || route == Route::NotJson; }
    explicit operator bool() const { return Accepted(); }
    const Record* operator->() const { return &record; }
    const Record& operator*() const { return record; }
};

// The message for a call that did not succeed, naming its cause: a refusal (or a session the
// server refuses, 401/403) is the server's answer (11); another error status or an answer that is
// no JSON is the server's error (30); no answer is this device offline (10) or the server down (29).
core::ErrorMessage MessageFor(Route route, long httpStatus, engine::NoAnswer noAnswer);

template <class Record>
core::ErrorMessage MessageFor(const Outcome<Record>& outcome) {
    return MessageFor(outcome.route, outcome.httpStatus, outcome.noAnswer);
}

// Tells the player why a call a screen needs did not succeed: a refusal in the popup; no usable
// answer in the server panel, whose Retry runs `retry`.
template <class Record>
bool NoUsableAnswer(const Outcome<Record>& outcome) {
    return MessageFor(outcome) != core::ErrorMessage::Refused;
}

template <class Record>
void TellFailure(const Outcome<Record>& outcome, std::function<void()> retry) {
    if (!NoUsableAnswer(outcome))
        core::ErrorPopup::Show(MessageFor(outcome));
    else
        core::ServerTrouble::Show(MessageFor(outcome), std::move(retry));
}

// How a call reads its answer.
struct Reading {
    std::string_view label;  // precedes the logged body
    ServerAnswer::LogBody logBody = ServerAnswer::LogBody::AfterTransportCheck;
    bool parse = true;  // false: only whether the server answered matters
};

namespace detail {

// The part of a call that does not depend on its record: the transfer and
// the route its answer takes.
class CallBase {
public:
    CallBase(engine::HttpRequest request, Reading how);
    CallBase() = default;  // decided without sending
    CallBase(CallBase&&) = default;

    bool await_ready() const noexcept { return !http; }
    void await_suspend(std::coroutine_handle<> h) { http->await_suspend(h); }

protected:
    // Logs as every call does and sets route, status and httpStatus.
    ServerAnswer Answer(Route& route, std::optional<std::string>& status, long& httpStatus, engine::NoAnswer& noAnswer);

private:
    std::optional<engine::HttpCall> http;
    Reading rules;
};

}  // namespace detail

// One server round trip as an awaitable: `auto outcome = co_await api::call::GetCoins(id);`
// The request is sent when the task suspends on it; destroying the task cancels it.
template <class Record = Nothing>
class Call : public detail::CallBase {
public:
    // Writes the process-wide records for the route taken and fills the outcome's record.
    using Reader = void (*)(const ServerAnswer& answer, Outcome<Record>& outcome);

    Call(engine::HttpRequest request, Reading reading, Reader reader)
        : CallBase(std::move(request), reading), read(reader) {}
    // Ends on `route` without sending (an argument the server could not take).
    static Call Unsent(Route route) {
        Outcome<Record> outcome;
        outcome.route = route;
        return Call(std::move(outcome));
    }
    Call(Call&&) = default;
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    Outcome<Record> await_resume() {
        if (decided) return std::move(*decided);
        Outcome<Record> outcome;
        ServerAnswer answer = Answer(outcome.route, outcome.status, outcome.httpStatus, outcome.noAnswer);
        if (read) read(answer, outcome);
        return outcome;
    }

private:
    explicit Call(Outcome<Record> known) : decided(std::move(known)) {}

    Reader read = nullptr;
    std::optional<Outcome<Record>> decided;
};

}  // namespace api
