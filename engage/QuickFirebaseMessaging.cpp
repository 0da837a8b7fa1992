/*
 * Brings push messaging up in stages and then listens. Start launches the dependency check; if the
 * service is available, InitializeFirebase installs the handlers and the permission prompt and
 * starts two separate tasks, one subscribing until it succeeds and one asking for permission once.
 * From then on Update pumps the service each frame, and OnDestroy takes back what was installed.
 * The flags handlersSet_ and promptSet_ tie these stages together.
 */
#include "engage/QuickFirebaseMessaging.h"

#include <algorithm>
#include <memory>

#include "engage/PushPlatform.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelSlide.h"

namespace {

// Waits on the frame loop until the service's operation has an answer.
engine::Task AwaitOperation(std::shared_ptr<const engine::PushOperation> op) {
    auto done = [op] { return op->Done(); };
    co_await engine::WaitUntil(done);
}

}  // namespace

const engine::FieldTable<QuickFirebaseMessaging>& QuickFirebaseMessaging::Fields() {
    static const engine::FieldTable<QuickFirebaseMessaging> table =
        engine::FieldTable<QuickFirebaseMessaging>()
            .Field("permissionPanel", &QuickFirebaseMessaging::permissionPanel, "pushPermissionPanel")
            .Field("permissionAllowButton", &QuickFirebaseMessaging::permissionAllowButton, "pushPermissionAllow")
            .Field("permissionLaterButton", &QuickFirebaseMessaging::permissionLaterButton, "pushPermissionLater");
    return table;
}

engine::PushService& QuickFirebaseMessaging::Service() {
    return service != nullptr ? *service : PushPlatform::Service();
}

// Writes one line for a finished operation, plus one for each error of a faulted one. A task that
// is still running logs nothing, so call this after the wait.
void QuickFirebaseMessaging::LogTaskCompletion(const engine::PushOperation& task, const std::string& operation,
                                               engine::Log& log) {
    switch (task.state) {
        case engine::PushOperation::State::Cancelled:
            log.Info(operation + " canceled.");
            break;
        case engine::PushOperation::State::Faulted:
            log.Info(operation + " encounted an error.");
            for (const auto& error : task.errors) {
                // A messaging error with code "X" and message "Y" reads "Error.X: Y"; other errors
                // have no code to show and give their message alone.
                log.Info(error.messagingError ? "Error." + error.code + ": " + error.message : error.message);
            }
            break;
        case engine::PushOperation::State::Completed:
            log.Info(operation + " completed");
            break;
        case engine::PushOperation::State::Running:
            break;
    }
}

void QuickFirebaseMessaging::Start() { StartTask(CheckDependencies(), "push dependencies"); }

void QuickFirebaseMessaging::Update() {
    // Nothing is pumped until the dependency check has passed and the handlers are in place.
    if (handlersSet_) Service().Pump();
}

void QuickFirebaseMessaging::OnDestroy() {
    // The handlers capture this object, so they must not outlive it. The flags keep an instance
    // that never got through the check from clearing handlers it did not install, and make a
    // second call harmless.
    if (handlersSet_) Service().ClearHandlers();
    if (promptSet_) Service().SetPermissionPrompt(nullptr);
    handlersSet_ = false;
    promptSet_ = false;
}

void QuickFirebaseMessaging::AskPlayer(std::function<void(bool)> answer) {
    if (permissionPanel == nullptr || permissionAllowButton == nullptr || permissionLaterButton == nullptr) {
        answer(false);  // no way to ask: nothing is shown outside the game
        return;
    }
    const engine::PanelPositions positions{panelInPos, panelOutPos, panelDuration};
    // Holds its own copy of the answer callback, because the player presses a button long after
    // AskPlayer has returned.
    auto reply = [this, answer, positions](bool allowed) {
        // Both buttons are disconnected whichever was pressed, so one question gets one answer and
        // a later question does not call this callback again.
        allowConnection_.Disconnect();
        laterConnection_.Disconnect();
        engine::ActivePanel(*permissionPanel, false, positions);
        answer(allowed);
    };
    allowConnection_ = permissionAllowButton->onClick += [reply] { reply(true); };
    laterConnection_ = permissionLaterButton->onClick += [reply] { reply(false); };
    engine::ActivePanel(*permissionPanel, true, positions);
}

engine::Task QuickFirebaseMessaging::CheckDependencies() {
    auto check = Service().CheckAndFixDependencies();
    co_await AwaitOperation(check);
    // Stored before the branch, so the field shows the outcome of a failed check too.
    dependencyStatus = check->status;
    if (dependencyStatus == engine::PushDependencyStatus::Available) {
        InitializeFirebase();
    } else {
        Services().log->Error(std::string("Could not resolve all Firebase dependencies: ") +
                              engine::PushDependencyStatusName(dependencyStatus));
        if (!check->reason.empty()) Services().log->Info("Push messaging is unavailable: " + check->reason);
    }
}

void QuickFirebaseMessaging::InitializeFirebase() {
    engine::PushService& push = Service();
    // Handlers go in before the subscription starts, so there is a receiver for whatever the
    // subscription brings.
    push.SetHandlers([this](const std::string& sender, const engine::PushMessage& m) { OnMessageReceived(sender, m); },
                     [this](const std::string& sender, const std::string& token) { OnTokenReceived(sender, token); });
    handlersSet_ = true;
    StartTask(SubscribeUntilDone(), "push subscribe");
    Services().log->Info("Firebase Messaging Initialized");
    // Must come before RequestPermission starts, since a service that asks through the game needs
    // the prompt to reach the player.
    push.SetPermissionPrompt([this](std::function<void(bool)> answer) { AskPlayer(std::move(answer)); });
    promptSet_ = true;
    StartTask(RequestPermission(), "push permission");
}

engine::Task QuickFirebaseMessaging::SubscribeUntilDone() {
    // A device that is not subscribed hears nothing; keep asking while the game runs.
    float wait = retryFirstSeconds;
    for (;;) {
        ++subscribeAttempts;
        // The topic is read afresh on each attempt, so a change made during a wait applies to the
        // next one.
        auto subscription = Service().Subscribe(topic);
        co_await AwaitOperation(subscription);
        LogTaskCompletion(*subscription, "SubscribeAsync", *Services().log);
        // A cancelled subscription is retried just like a faulted one; success is the one way out
        // of the loop.
        if (subscription->state == engine::PushOperation::State::Completed) co_return;
        co_await engine::Wait(wait);
        // With the defaults the waits are 2, 4, 8 and so on up to 256 seconds, then 300 from there
        // on, as 512 is cut to the cap. The first wait is not capped.
        wait = std::min(wait * 2, retryMaxSeconds);
    }
}

// Asks once and just logs the outcome: a refusal is not retried and does not stop the
// subscription, which runs in its own task.
engine::Task QuickFirebaseMessaging::RequestPermission() {
    auto permission = Service().RequestPermission();
    co_await AwaitOperation(permission);
    LogTaskCompletion(*permission, "RequestPermissionAsync", *Services().log);
}

void QuickFirebaseMessaging::OnMessageReceived(const std::string& sender, const engine::PushMessage& e) {
    engine::Log& log = *Services().log;
    (void)sender;
    log.Info("Received a new message");
    // A message without a notification part can still carry data, so each part is logged on its
    // own and empty ones are left out.
    if (e.notification) {
        log.Info("title: " + e.notification->title);
        log.Info("body: " + e.notification->body);
        if (e.notification->androidChannelId) log.Info("android channel_id: " + *e.notification->androidChannelId);
    }
    if (!e.from.empty()) log.Info("from: " + e.from);
    if (!e.link.empty()) log.Info("link: " + e.link);
    if (!e.data.empty()) {
        log.Info("data:");
        for (const auto& [key, value] : e.data) log.Info("  " + key + ": " + value);
    }
}

void QuickFirebaseMessaging::OnTokenReceived(const std::string& sender, const std::string& token) {
    (void)sender;
    (void)token;  // a credential of the device: never logged
    Services().log->Info("Received Registration Token");
}

void QuickFirebaseMessaging::ToggleTokenOnInit() {
    engine::PushService& push = Service();
    // The current value is read from the service, not kept here, so the toggle stays right when
    // something else has changed the switch.
    const bool registerOnInit = !push.TokenRegistrationOnInitEnabled();
    push.SetTokenRegistrationOnInitEnabled(registerOnInit);
    Services().log->Info(std::string("Set TokenRegistrationOnInitEnabled to ") + (registerOnInit ? "True" : "False"));
}
