/*
 * Stands in for a push service, with its answers set through public fields. Operations read those
 * fields at the moment they are called, so an answer must be set before the call it is meant for.
 * Messages and tokens take another path: they wait in one queue until Pump hands them to the
 * handlers in order of arrival. Permission has its own state, which is changed by requests, a
 * refusal or an installed prompt.
 */
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "engine/services/PushService.h"

namespace engine {

// Headless stand-in for the push service, answered by the driver. Operations answer at once
// with what is set: "ok", "cancel", or "error:CODE:MESSAGE" (CODE empty for an error that is not
// the service's own). Delivered messages and tokens reach the handlers at the next Pump().
// Header-only so that any room can hold one without a link dependency.
class FakePushService : public PushService {
public:
    PushDependencyStatus dependencyAnswer = PushDependencyStatus::Available;
    std::string subscribeAnswer = "ok";
    std::string permissionAnswer = "ok";
    bool tokenRegistrationOnInit = true;

    int dependencyChecks = 0;
    int permissionRequests = 0;
    std::optional<bool> permissionGiven;  // the player's answer, once given
    std::vector<std::string> subscriptions;

    bool HasHandlers() const { return static_cast<bool>(onMessage_) || static_cast<bool>(onToken_); }

    void Deliver(PushMessage message, std::string sender = {}) {
        pending_.push_back(Event{std::move(sender), std::move(message), std::nullopt});
    }
    void DeliverToken(std::string token, std::string sender = {}) {
        // A filled token is what marks a token event for Pump, even when its text is empty.
        pending_.push_back(Event{std::move(sender), {}, std::move(token)});
    }

    // "ok", "cancel", or "error:" followed by "CODE:MESSAGE".
    static bool IsValidAnswer(const std::string& answer) {
        // rfind from position 0 is a prefix test, and the size check demands something after it:
        // "error::offline" passes with an empty code, a bare "error:" does not.
        return answer == "ok" || answer == "cancel" || (answer.rfind("error:", 0) == 0 && answer.size() > 6);
    }

    std::shared_ptr<const PushOperation> CheckAndFixDependencies() override {
        ++dependencyChecks;
        auto op = std::make_shared<PushOperation>();
        // The check itself completes whatever the answer; a dependency problem is reported in
        // status, not as a fault.
        op->state = PushOperation::State::Completed;
        op->status = dependencyAnswer;
        return op;
    }
    void SetHandlers(MessageHandler onMessage, TokenHandler onToken) override {
        onMessage_ = std::move(onMessage);
        onToken_ = std::move(onToken);
    }
    // Queued events stay queued; if Pump runs before new handlers are set, it discards them.
    void ClearHandlers() override {
        onMessage_ = nullptr;
        onToken_ = nullptr;
    }
    std::shared_ptr<const PushOperation> Subscribe(const std::string& topic) override {
        subscriptions.push_back(topic);
        return Answer(subscribeAnswer);
    }
    // A faulted request leaves permissionGiven as it was, since the player gave no answer.
    std::shared_ptr<const PushOperation> RequestPermission() override {
        ++permissionRequests;
        auto op = Answer(permissionAnswer);
        // A phone that completes the request has been allowed to notify.
        if (op->state == PushOperation::State::Completed) permissionGiven = true;
        if (op->state == PushOperation::State::Cancelled) permissionGiven = false;
        return op;
    }
    std::optional<bool> PermissionAnswer() const override { return permissionGiven; }
    std::shared_ptr<const PushOperation> AskPermissionAgain() override {
        if (!prompt_) return RequestPermission();
        ++permissionRequests;
        auto op = std::make_shared<PushOperation>();
        // The operation is returned without waiting for an answer and is completed by the prompt's
        // callback. The callback shares ownership of the operation but holds a plain pointer to
        // this service, which must still exist when it runs. A refusal completes too: the answer
        // is in permissionGiven, unlike in RequestPermission, where a refusal is a cancelled
        // operation.
        prompt_([this, op](bool allowed) {
            permissionGiven = allowed;
            op->state = PushOperation::State::Completed;
        });
        return op;
    }
    void RefusePermission() override { permissionGiven = false; }
    void SetPermissionPrompt(PermissionPrompt prompt) override { prompt_ = std::move(prompt); }
    bool TokenRegistrationOnInitEnabled() const override { return tokenRegistrationOnInit; }
    void SetTokenRegistrationOnInitEnabled(bool enabled) override { tokenRegistrationOnInit = enabled; }

    void Pump() override {
        while (!pending_.empty()) {
            // Moved out and removed before the handler runs, so a handler may call Deliver without
            // disturbing the event in hand; what it adds is handled in this same Pump. An event
            // without a matching handler is dropped.
            Event event = std::move(pending_.front());
            pending_.pop_front();
            if (event.token) {
                if (onToken_) onToken_(event.sender, *event.token);
            } else if (onMessage_) {
                onMessage_(event.sender, event.message);
            }
        }
    }

    // Turns an answer text into an operation that is already finished. Text that is neither
    // "cancel" nor an error counts as success, so IsValidAnswer is the place to catch a misspelt
    // one.
    static std::shared_ptr<PushOperation> Answer(const std::string& answer) {
        auto op = std::make_shared<PushOperation>();
        if (answer == "cancel") {
            op->state = PushOperation::State::Cancelled;
        } else if (answer.rfind("error:", 0) == 0) {
            op->state = PushOperation::State::Faulted;
            const std::string rest = answer.substr(6);
            const auto colon = rest.find(':');
            PushError error;
            // Only the first colon splits: "error:5:quota: full" gives code "5" and message
            // "quota: full", and "error:5" gives the code with no message.
            error.code = colon == std::string::npos ? rest : rest.substr(0, colon);
            error.message = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
            // An empty code, as in "error::offline", marks an error that is not the service's own.
            error.messagingError = !error.code.empty();
            op->errors.push_back(std::move(error));
        } else {
            op->state = PushOperation::State::Completed;
        }
        return op;
    }

private:
    // One type for both kinds keeps messages and tokens in a single order; message is left empty
    // when token is set.
    struct Event {
        std::string sender;
        PushMessage message;
        std::optional<std::string> token;
    };
    std::deque<Event> pending_;
    MessageHandler onMessage_;
    TokenHandler onToken_;
    PermissionPrompt prompt_;
};

}  // namespace engine
