/*
 * Lets a driver script play the part of the push service through one "push" op. A request is first
 * parsed and checked by the helpers, which throw DriverError on bad input; then the fake's answers
 * are set, a message or token is delivered and the token switch is toggled. The reply reports the
 * state of the fake after those steps, so an empty request works as a plain query.
 */
#include "engage/PushDriverOp.h"

#include <string>

#include "engage/PushPlatform.h"
#include "engage/QuickFirebaseMessaging.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace {

using engine::DriverError;
using engine::DriverRequest;
using engine::PushDependencyStatus;

// A missing member reads as an empty text, while one of another type, null included, is refused.
// The explicit length keeps any zero characters inside the text.
std::string Member(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd()) return {};
    if (!it->value.IsString()) throw DriverError(std::string("message.") + name + " must be a text");
    return {it->value.GetString(), it->value.GetStringLength()};
}

engine::PushMessage ReadMessage(const rapidjson::Value& json) {
    if (!json.IsObject()) throw DriverError("message must be an object");
    engine::PushMessage message;
    if (auto n = json.FindMember("notification"); n != json.MemberEnd()) {
        if (!n->value.IsObject()) throw DriverError("message.notification must be an object");
        engine::PushNotification notification;
        notification.title = Member(n->value, "title");
        notification.body = Member(n->value, "body");
        // Checked for presence first, so that an absent channel leaves the optional unset instead
        // of holding an empty text.
        if (n->value.HasMember("android_channel_id"))
            notification.androidChannelId = Member(n->value, "android_channel_id");
        message.notification = notification;
    }
    message.from = Member(json, "from");
    message.link = Member(json, "link");
    message.messageId = Member(json, "message_id");
    // Nested objects, numbers and booleans are refused, as the message carries its data as plain
    // texts.
    if (auto d = json.FindMember("data"); d != json.MemberEnd()) {
        if (!d->value.IsObject()) throw DriverError("message.data must be an object of texts");
        for (const auto& entry : d->value.GetObject()) {
            if (!entry.value.IsString()) throw DriverError("message.data must be an object of texts");
            message.data[entry.name.GetString()] = entry.value.GetString();
        }
    }
    return message;
}

// Refuses a malformed answer while the request is being read, before it can be stored in the fake.
std::string CheckedAnswer(DriverRequest& request, const char* field) {
    std::string answer = request.String(field);
    if (!engine::FakePushService::IsValidAnswer(answer))
        throw DriverError(std::string(field) + " must be \"ok\", \"cancel\" or \"error:CODE:MESSAGE\", not \"" +
                          answer + "\"");
    return answer;
}

PushDependencyStatus ReadStatus(const std::string& name) {
    // Tries each status by its printed name, so the match is exact and case matters. The loop
    // needs the enum to run without gaps from 0 to UnavailableOther: a status added after that one
    // would never be found.
    for (int i = 0; i <= static_cast<int>(PushDependencyStatus::UnavailableOther); ++i) {
        auto status = static_cast<PushDependencyStatus>(i);
        if (name == engine::PushDependencyStatusName(status)) return status;
    }
    throw DriverError("dependency must name a status such as \"Available\" or \"UnavailableMissing\", not \"" + name +
                      "\"");
}

QuickFirebaseMessaging* FindController(engine::Engine& engine) {
    return engine.MainScreen().Root().GetComponentInChildren<QuickFirebaseMessaging>(true);
}

}  // namespace

void RegisterPushOp(engine::Driver& driver, engine::FakePushService& push) {
    // The op keeps a reference to the push service, which must therefore outlive the driver's use
    // of the op.
    driver.RegisterOp("push", [&push](DriverRequest& request, engine::DriverReply& reply) {
        // Read everything before changing anything, so a refused request changes nothing.
        std::optional<engine::PushMessage> message;
        if (request.Has("message")) message = ReadMessage(request.Value("message"));
        // One sender serves both the message and the token of a request; on its own it delivers
        // nothing.
        const std::string sender = request.OptionalString("sender").value_or("");
        const std::optional<std::string> token = request.OptionalString("token");
        std::optional<std::string> subscribe, permission;
        std::optional<PushDependencyStatus> dependency;
        if (request.Has("subscribe")) subscribe = CheckedAnswer(request, "subscribe");
        if (request.Has("permission")) permission = CheckedAnswer(request, "permission");
        if (request.Has("dependency")) dependency = ReadStatus(request.String("dependency"));
        // Sending false is the same as leaving the field out: the op flips the switch and cannot
        // set it to a given value.
        const bool toggle = request.Has("toggle_token_on_init") && request.Bool("toggle_token_on_init");
        QuickFirebaseMessaging* controller = toggle ? FindController(request.engine) : nullptr;
        if (toggle && controller == nullptr) throw DriverError("no push messaging controller on the screen");

        // Answers go in before the deliveries and the toggle, so whatever those set off already
        // meets the new ones.
        if (subscribe) push.subscribeAnswer = *subscribe;
        if (permission) push.permissionAnswer = *permission;
        if (dependency) push.dependencyAnswer = *dependency;
        if (message) push.Deliver(*message, sender);
        // Tests for presence, not content: an empty token text is still delivered.
        if (token) push.DeliverToken(*token, sender);
        if (controller != nullptr) controller->ToggleTokenOnInit();

        reply.Strings("subscriptions", push.subscriptions);
        reply.Int("dependency_checks", push.dependencyChecks);
        reply.Int("permission_requests", push.permissionRequests);
        reply.Bool("handlers", push.HasHandlers());
        reply.Bool("token_registration_on_init", push.TokenRegistrationOnInitEnabled());
    });
}

void RegisterPushOp(engine::Driver& driver) { RegisterPushOp(driver, PushPlatform::Fake()); }
