/*
 * Links this device to the game server's push channel and passes arriving messages to the game.
 * Pump does the recurring work: it compares the signed-in player with registeredFor_, registers or
 * unlinks, sends queued subscriptions, raises a waiting permission question and delivers what the
 * stream link collected. Register obtains a device token and a stream address, then opens the
 * link. Deliver uses lastId_ to skip repeats before it notifies anyone. Callers get shared
 * operation objects whose state changes later, so Pump must be called regularly for subscriptions
 * and messages to move on.
 */
#include "engage/ServerPushService.h"

#include <charconv>

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/PrefKeys.h"
#include "engine/services/DesktopNotifier.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Json.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"

namespace {

using engine::PushOperation;

constexpr std::string_view kAllowedKey = core::PrefKeys::push_notifications_allowed;
constexpr std::string_view kTokenOnInitKey = core::PrefKeys::push_token_on_init_disabled;
constexpr std::string_view kLastIdKey = core::PrefKeys::push_last_event_id;

std::shared_ptr<PushOperation> Finished(PushOperation::State state) {
    auto op = std::make_shared<PushOperation>();
    op->state = state;
    return op;
}

// The error is stored before the state changes, so whoever sees Faulted also finds the reason.
void Fault(PushOperation& op, std::string code, std::string message) {
    op.errors.push_back({true, std::move(code), std::move(message)});
    op.state = PushOperation::State::Faulted;
}

// A transport error without text gives "no answer"; a server reply with status 503 gives "HTTP
// 503".
std::string WhyFailed(const engine::HttpResponse& r) {
    if (r.transportError) return r.error.empty() ? "no answer" : r.error;
    return "HTTP " + std::to_string(r.status);
}

}  // namespace

ServerPushService::ServerPushService(ServerPushOptions options)
    : options_(std::move(options)), deviceStore_(options_.dataDir / "push") {
    // Without a stored answer allowed_ stays empty, which RequestPermission reads as "not asked
    // yet", unlike a stored refusal.
    if (options_.prefs != nullptr && options_.prefs->HasKey(kAllowedKey))
        allowed_ = options_.prefs->GetInt(kAllowedKey) == 1;
    if (options_.prefs != nullptr) {
        // Ids are 64-bit: kept as text; a store written before holds a 32-bit integer.
        const std::string text = options_.prefs->GetString(kLastIdKey);
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        // The whole text must be one positive number: "42" gives 42, while "", "-3" and "42x" fall
        // back to the integer reading.
        lastId_ = !text.empty() && error == std::errc{} && end == text.data() + text.size() && id > 0
                      ? id
                      : options_.prefs->GetInt(kLastIdKey);
    }
    // Comes last because the link needs the restored id to resume the stream after it.
    link_ = PushStreamLink::Make(options_, lastId_);
}

ServerPushService::~ServerPushService() = default;

std::string ServerPushService::Url(const std::string& path) const { return options_.serviceBaseURL + path; }

// The operation ends as Completed even when the server is unreachable; the outcome is in status
// and reason. The callback holds its own reference to the operation, so it may outlive the
// caller's.
std::shared_ptr<const PushOperation> ServerPushService::CheckAndFixDependencies() {
    auto op = std::make_shared<PushOperation>();
    if (options_.http == nullptr) {
        op->reason = "no HTTP client";
        op->state = PushOperation::State::Completed;
        return op;
    }
    options_.http->Start(engine::HttpRequest::Get(Url("/admin/api/Push/Status")), [op](engine::HttpResponse r) {
        // An answer alone is not enough: the body must also carry the Status "OK".
        const bool reachable = !r.IsTransportFailure() && engine::Json::Parse(r.body)["Status"].AsText() == "OK";
        op->status =
            reachable ? engine::PushDependencyStatus::Available : engine::PushDependencyStatus::UnavailableOther;
        if (!reachable) op->reason = "the game server's push channel cannot be reached (" + WhyFailed(r) + ")";
        op->state = PushOperation::State::Completed;
    });
    return op;
}

void ServerPushService::SetHandlers(MessageHandler onMessage, TokenHandler onToken) {
    onMessage_ = std::move(onMessage);
    onToken_ = std::move(onToken);
}

void ServerPushService::ClearHandlers() {
    onMessage_ = nullptr;
    onToken_ = nullptr;
}

std::shared_ptr<const PushOperation> ServerPushService::Subscribe(const std::string& topic) {
    auto op = std::make_shared<PushOperation>();
    // The device can subscribe only once it is registered, which takes a signed-in player: the
    // operation waits for that (Pump) instead of failing before anyone has signed in.
    subscriptions_.push_back({topic, op, false});
    return op;
}

std::shared_ptr<const PushOperation> ServerPushService::RequestPermission() {
    // An answer given (either way) stands at start; the settings' switch asks again.
    if (allowed_.has_value() || !prompt_) return Finished(PushOperation::State::Completed);
    // Asked once the player has signed in (the device registers then), not over the sign-in form.
    permission_ = std::make_shared<PushOperation>();
    return permission_;
}

std::shared_ptr<const PushOperation> ServerPushService::AskPermissionAgain() {
    if (!prompt_) return Finished(PushOperation::State::Completed);
    // Asked at once: the player is in the settings, not on a form.
    permission_ = std::make_shared<PushOperation>();
    // AskPermission empties permission_, so the copy to return is taken first.
    auto op = permission_;
    AskPermission();
    return op;
}

// The stored 0 counts as an answer, so RequestPermission will not ask at the next start;
// AskPermissionAgain still can.
void ServerPushService::RefusePermission() {
    allowed_ = false;
    if (options_.prefs != nullptr) options_.prefs->SetInt(kAllowedKey, 0);
}

// Needs permission_ to be set. Taking it out before the prompt opens keeps Pump from asking a
// second time while the player is still deciding.
void ServerPushService::AskPermission() {
    auto op = std::exchange(permission_, nullptr);
    if (!prompt_) {
        op->state = PushOperation::State::Completed;
        return;
    }
    prompt_([this, op](bool allowed) {
        allowed_ = allowed;
        if (options_.prefs != nullptr) options_.prefs->SetInt(kAllowedKey, allowed ? 1 : 0);
        op->state = PushOperation::State::Completed;
    });
}

// The preference stores the opposite, "disabled": 0 means enabled, and without a store it is
// enabled.
bool ServerPushService::TokenRegistrationOnInitEnabled() const {
    return options_.prefs == nullptr || options_.prefs->GetInt(kTokenOnInitKey) == 0;
}

void ServerPushService::SetTokenRegistrationOnInitEnabled(bool enabled) {
    if (options_.prefs != nullptr) options_.prefs->SetInt(kTokenOnInitKey, enabled ? 0 : 1);
}

void ServerPushService::Pump() {
    // A change of player relinks the device: their Blind results follow the signed-in account.
    const std::optional<std::string> player = options_.playerToken ? options_.playerToken() : std::nullopt;
    const bool signedIn = player && !player->empty();
    // A waiting subscription needs a registered device, so it causes a registration even when the
    // switch is off.
    const bool wanted = TokenRegistrationOnInitEnabled() || !subscriptions_.empty();
    // Signed out: the device stops hearing the account's results.
    if (!signedIn && registeredFor_ && !registering_) Unlink();
    // A refused token is not tried again however much time passes; a different token gets through
    // as soon as retryAt_ is reached.
    const bool due = std::chrono::steady_clock::now() >= retryAt_ && player != refusedToken_;
    // The comparison also catches a direct change from one account to another, which registers the
    // device again without an Unlink between.
    if (signedIn && wanted && due && !registering_ && registeredFor_ != player) Register(*player);
    if (registeredFor_ && !registering_) SendSubscriptions();
    // Asked once the player is in the game, not over a form they are filling in.
    const bool home = !options_.readyToAsk || options_.readyToAsk();
    if (registeredFor_ && permission_ && home) AskPermission();

    // Handlers run here on Pump's caller, not on the link's own thread.
    for (const PushStreamLink::Event& event : link_->Take()) Deliver(event);
}

void ServerPushService::Register(const std::string& playerToken) {
    if (options_.http == nullptr) return;
    // Allows one registration at a time. It is set before Start because the answer's callback is
    // what clears it.
    registering_ = true;
    const std::string held = deviceStore_.Get().value_or("");
    // A token kept from before goes along, as in {"DeviceToken":"abc"}; with none held the body is
    // {}.
    std::string json = held.empty() ? "{}" : "{\"DeviceToken\":\"" + held + "\"}";
    auto request = engine::HttpRequest::PostRaw(Url("/admin/api/Push/Register"), json, "application/json");
    request.Header("Authorization", playerToken);
    options_.http->Start(std::move(request), [this, playerToken, held](engine::HttpResponse r) {
        registering_ = false;
        const auto answer = engine::Json::Parse(r.body);
        const auto token = answer["Result"]["DeviceToken"].AsText();
        const auto stream = answer["Result"]["StreamUrl"].AsText();
        // A missing token or stream address counts as a failure even when the Status is "OK".
        if (r.IsTransportFailure() || answer["Status"].AsText() != "OK" || !token || !stream) {
            if (options_.log != nullptr) options_.log->Warning("Push registration failed: " + WhyFailed(r));
            // Forgets the earlier player too, so Pump sees a mismatch and registers again when
            // allowed.
            registeredFor_ = std::nullopt;
            if (r.status == 401 || r.status == 403) {
                // The token is not (or no longer) a session: only a new sign-in can register.
                refusedToken_ = playerToken;
            } else {
                RetryLater();
            }
            return;
        }
        retrySeconds_ = 0;
        // A stream elsewhere than the game server would take the device's token to a stranger.
        const std::string streamHost = engine::HttpClient::SchemeAndHost(*stream);
        // The empty check matters: two addresses without a readable host would otherwise compare
        // as equal.
        if (streamHost.empty() || streamHost != engine::HttpClient::SchemeAndHost(options_.serviceBaseURL) ||
            !engine::HttpClient::CheckAddress(*stream).empty()) {
            if (options_.log != nullptr)
                options_.log->Warning("Push registration refused: the stream is not on the game server");
            RetryLater();
            return;
        }
        registeredFor_ = playerToken;
        // An unchanged token is neither stored again nor announced to the token handler.
        if (*token != held) {
            deviceStore_.Set(*token);
            if (onToken_) onToken_("vandrel-server", *token);
        }
        // Reads the token from the store, so it must come after Set for a new token to be used.
        link_->Open(*stream, deviceStore_.Get().value_or(""));
    });
}

// With a first wait of 5 and a cap of 60, repeated failures wait 5, 10, 20, 40 and then 60
// seconds.
void ServerPushService::RetryLater() {
    retrySeconds_ =
        retrySeconds_ <= 0 ? options_.retryFirstSeconds : std::min(retrySeconds_ * 2, options_.retryMaxSeconds);
    retryAt_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>(retrySeconds_));
}

// Clearing registeredFor_ first keeps Pump from calling this on every pass. The request is sent
// once and a failure is only logged. The device token stays stored, and the next registration
// offers it again.
void ServerPushService::Unlink() {
    registeredFor_ = std::nullopt;
    const std::string device = deviceStore_.Get().value_or("");
    if (options_.http == nullptr || device.empty()) return;
    auto request = engine::HttpRequest::PostRaw(Url("/admin/api/Push/Unlink"), "{}", "application/json");
    request.Header("X-Device-Token", device);
    options_.http->Start(std::move(request), [this](engine::HttpResponse r) {
        const auto answer = engine::Json::Parse(r.body);
        if ((r.IsTransportFailure() || answer["Status"].AsText() != "OK") && options_.log != nullptr)
            options_.log->Warning("Push unlink failed: " + WhyFailed(r));
    });
}

void ServerPushService::SendSubscriptions() {
    const std::string device = deviceStore_.Get().value_or("");
    for (Pending& pending : subscriptions_) {
        if (pending.sent || options_.http == nullptr) continue;
        // Marks the entry for removal after the loop, since erasing inside it would invalidate the
        // iteration. Without an HTTP client entries stay unsent and queued.
        pending.sent = true;
        auto request = engine::HttpRequest::PostRaw(Url("/admin/api/Push/Subscribe"),
                                                    "{\"Topic\":\"" + pending.topic + "\"}", "application/json");
        request.Header("X-Device-Token", device);
        // The queue entry is gone by the time a later answer arrives, so the callback keeps the
        // operation itself.
        auto op = pending.op;
        options_.http->Start(std::move(request), [op](engine::HttpResponse r) {
            const auto answer = engine::Json::Parse(r.body);
            if (!r.IsTransportFailure() && answer["Status"].AsText() == "OK") {
                op->state = PushOperation::State::Completed;
            } else if (r.status == 400) {
                // Status 400 means the topic itself was refused; the other failures become
                // "Unavailable", so a caller can tell them apart.
                Fault(*op, "InvalidArgument", answer["Message"].AsText().value_or("the topic was refused"));
            } else {
                Fault(*op, "Unavailable", "the game server did not take the subscription (" + WhyFailed(r) + ")");
            }
        });
    }
    std::erase_if(subscriptions_, [](const Pending& p) { return p.sent; });
}

// Reads one block of the event stream: "id:7\ndata: a\ndata:b" gives id 7 and data "a\nb". It
// returns true only if a data line was present, and leaves id untouched when there is no id line.
// The stream thread calls it, so it must not use the service's members.
bool ServerPushService::ParseEvent(const std::string& block, std::int64_t& id, std::string& data) {
    bool any = false;
    std::size_t start = 0;
    // At start == size an empty last line is read, then start passes the size and the loop ends.
    while (start <= block.size()) {
        std::size_t stop = block.find('\n', start);
        if (stop == std::string::npos) stop = block.size();
        std::string line = block.substr(start, stop - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("id:", 0) == 0) {
            // std::stoll throws on text that is not a number and on overflow; the resulting 0
            // makes the stream drop the block.
            try {
                id = std::stoll(line.substr(3));
            } catch (...) {
                id = 0;
            }
        } else if (line.rfind("data:", 0) == 0) {
            std::string value = line.substr(5);
            // Removes one space after the colon; further spaces belong to the value.
            if (!value.empty() && value.front() == ' ') value.erase(0, 1);
            data += any ? "\n" + value : value;
            any = true;
        }
        start = stop + 1;
    }
    return any;
}

// Returns nothing unless the text is a JSON object. Within an object each part is optional: a
// message without a Notification keeps that field empty, and Deliver then shows nothing on the
// desktop.
std::optional<engine::PushMessage> ServerPushService::ReadMessage(const std::string& json) {
    if (!engine::Json::IsJson(json)) return std::nullopt;
    const auto root = engine::Json::Parse(json);
    if (!root.IsObject()) return std::nullopt;
    engine::PushMessage message;
    const auto notification = root["Notification"];
    if (notification.IsObject()) {
        message.notification = engine::PushNotification{notification["Title"].AsText().value_or(""),
                                                        notification["Body"].AsText().value_or(""), std::nullopt};
    }
    message.link = root["Link"].IsString() ? root["Link"].AsText().value_or("") : "";
    message.from = root["From"].IsString() ? root["From"].AsText().value_or("") : "";
    const auto data = root["Data"];
    if (data.IsObject()) {
        for (const std::string& key : data.Keys()) {
            // A text, or a number as its text (the game server's reading rule); nothing nested.
            const auto value = data[key];
            if (!value.IsObject() && !value.IsArray() && !value.IsNull())
                message.data[key] = value.AsText().value_or("");
        }
    }
    return message;
}

void ServerPushService::Deliver(const PushStreamLink::Event& event) {
    // Must come before the id check: this event carries id 0 and would be skipped as already
    // handled. With the token and registeredFor_ cleared, Pump registers again as a device without
    // a token.
    if (event.deviceUnknown) {
        // The server forgot this device (a new database): start again with a new registration.
        deviceStore_.Clear();
        registeredFor_ = std::nullopt;
        return;
    }
    if (event.id <= lastId_) return;  // sent again after a reconnect: already handled
    // The id is stored and acknowledged before the message is read, so one that cannot be read is
    // not requested again after a reconnect or restart.
    lastId_ = event.id;
    if (options_.prefs != nullptr) options_.prefs->SetString(kLastIdKey, std::to_string(lastId_));
    link_->Acknowledge(lastId_);
    auto message = ReadMessage(event.data);
    if (!message) return;
    message->messageId = std::to_string(event.id);
    // An unanswered permission counts as no. It holds back only the desktop notification; the
    // message handler below still runs.
    if (message->notification && allowed_.value_or(false) && options_.notifier != nullptr) {
        options_.notifier->Show(message->notification->title, message->notification->body);
    }
    if (onMessage_) onMessage_(message->from, *message);
}
