#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The availability of the push messaging service on this device.
enum class PushDependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

inline const char* PushDependencyStatusName(PushDependencyStatus status) {
    switch (status) {
        case PushDependencyStatus::Available:
            return "Available";
        case PushDependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case PushDependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case PushDependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case PushDependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case PushDependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case PushDependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case PushDependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

// One underlying error of a faulted operation. A messaging error carries the service's code name.
struct PushError {
    bool messagingError = false;
    std::string code;  // e.g. "InvalidArgument"; only for messaging errors
    std::string message;
};

// An asynchronous call's state; the caller polls it from the frame loop until it is done.
struct PushOperation {
    enum class State { Running, Completed, Cancelled, Faulted };
    State state = State::Running;
    std::vector<PushError> errors;
    PushDependencyStatus status = PushDependencyStatus::UnavailableOther;  // of a dependency check
    std::string reason;  // why the service is unavailable, in words, when the check knows

    bool Done() const { return state != State::Running; }
};

struct PushNotification {
    std::string title;
    std::string body;
    std::optional<std::string> androidChannelId;
};

struct PushMessage {
    std::optional<PushNotification> notification;
    std::string from;
    std::string link;
    std::map<std::string, std::string> data;
    std::string messageId;
};

// A phone's push messaging service, as the game uses it. Handlers run on the frame loop's
// thread, from Pump(); a service that works on threads of its own queues until then.
class PushService {
public:
    using MessageHandler = std::function<void(const std::string& sender, const PushMessage& message)>;
    using TokenHandler = std::function<void(const std::string& sender, const std::string& token)>;

    virtual ~PushService() = default;

    virtual std::shared_ptr<const PushOperation> CheckAndFixDependencies() = 0;
    virtual void SetHandlers(MessageHandler onMessage, TokenHandler onToken) = 0;
    virtual void ClearHandlers() = 0;
    virtual std::shared_ptr<const PushOperation> Subscribe(const std::string& topic) = 0;
    // Asks once: a question already answered is not asked again at each start.
    virtual std::shared_ptr<const PushOperation> RequestPermission() = 0;
    // The player's answer to the notification question: allowed, refused, or not asked yet.
    virtual std::optional<bool> PermissionAnswer() const { return std::nullopt; }
    // The player turned notifications on in the settings: the question is asked again now,
    // whatever was answered before.
    virtual std::shared_ptr<const PushOperation> AskPermissionAgain() { return RequestPermission(); }
    // The player turned notifications off: none is shown until they are allowed again.
    virtual void RefusePermission() {}
    // The game server was named after start (the first start's question): later calls go there.
    virtual void SetServer(const std::string& serviceBaseURL) { (void)serviceBaseURL; }
    virtual bool TokenRegistrationOnInitEnabled() const = 0;
    virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
    // Delivers what arrived since the last frame to the handlers.
    virtual void Pump() {}
    // How the game asks the player about notifications; the service calls it at most once and
    // remembers the answer. A service without a question of its own ignores it.
    using PermissionPrompt = std::function<void(std::function<void(bool allowed)> answer)>;
    virtual void SetPermissionPrompt(PermissionPrompt prompt) { (void)prompt; }
};

}  // namespace engine
