#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/CredentialStore.h"
#include "engine/services/PushService.h"

namespace engine {
class DesktopNotifier;
class HttpClient;
class Log;
class PreferenceStore;
}  // namespace engine

struct ServerPushOptions {
    std::string serviceBaseURL;          // the game server; the stream must be on the same host
    std::filesystem::path dataDir;       // the device token is kept encrypted under dataDir/push
    engine::HttpClient* http = nullptr;  // the frame loop's client, for the short requests
    engine::PreferenceStore* prefs = nullptr;
    engine::DesktopNotifier* notifier = nullptr;  // null: notifications are only logged
    engine::Log* log = nullptr;
    std::function<std::optional<std::string>()> playerToken;  // the signed-in player's token
    std::function<bool()> readyToAsk;  // true once the player has come home: the question may show
    double retryFirstSeconds = 1;
    double retryMaxSeconds = 60;
};

// The stream half of the channel: one connection for the device, reopened with growing waits
// when it drops. The desktop reads it with curl on a thread of its own (CurlPushStream.cpp), the
// page with the browser's EventSource (web/EventSourcePushStream.cpp).
class PushStreamLink {
public:
    struct Event {
        std::int64_t id = 0;
        std::string data;
        bool deviceUnknown = false;  // the server no longer knows the device: register again
    };
    virtual ~PushStreamLink() = default;
    // Streams for `device` from now on.
    virtual void Open(const std::string& url, const std::string& device) = 0;
    // The newest message handled: a reconnect asks for what comes after it.
    virtual void Acknowledge(std::int64_t id) = 0;
    // Runs on the frame loop: its own work, then what arrived since the last call.
    virtual std::deque<Event> Take() = 0;
    virtual bool Connected() const = 0;

    // This platform's link, acknowledging `acked` at first.
    static std::unique_ptr<PushStreamLink> Make(const ServerPushOptions& options, std::int64_t acked);
};

// Push messages from the game server instead of a phone's service: the signed-in player's
// device registers, subscribes, and keeps one event stream open (a PushStreamLink), and what
// arrives reaches the handlers from Pump().
class ServerPushService : public engine::PushService {
public:
    explicit ServerPushService(ServerPushOptions options);
    ~ServerPushService() override;

    std::shared_ptr<const engine::PushOperation> CheckAndFixDependencies() override;
    void SetHandlers(MessageHandler onMessage, TokenHandler onToken) override;
    void ClearHandlers() override;
    std::shared_ptr<const engine::PushOperation> Subscribe(const std::string& topic) override;
    std::shared_ptr<const engine::PushOperation> RequestPermission() override;
    std::optional<bool> PermissionAnswer() const override { return allowed_; }
    std::shared_ptr<const engine::PushOperation> AskPermissionAgain() override;
    void RefusePermission() override;
    // Called on the frame thread, as every request of the channel is made there.
    void SetServer(const std::string& serviceBaseURL) override { options_.serviceBaseURL = serviceBaseURL; }
    bool TokenRegistrationOnInitEnabled() const override;
    void SetTokenRegistrationOnInitEnabled(bool enabled) override;
    void Pump() override;
    void SetPermissionPrompt(PermissionPrompt prompt) override { prompt_ = std::move(prompt); }

    // Reads one server-sent-events block ("id: …", "data: …" lines); false when it holds no data.
    static bool ParseEvent(const std::string& block, std::int64_t& id, std::string& data);
    static std::optional<engine::PushMessage> ReadMessage(const std::string& json);
    bool Streaming() const { return link_->Connected(); }

private:
    struct Pending {
        std::string topic;
        std::shared_ptr<engine::PushOperation> op;
        bool sent = false;
    };
    void Register(const std::string& playerToken);
    void RetryLater();
    void Unlink();
    void SendSubscriptions();
    void AskPermission();
    void Deliver(const PushStreamLink::Event& event);
    std::string Url(const std::string& path) const;

    ServerPushOptions options_;
    engine::CredentialStore deviceStore_;
    MessageHandler onMessage_;
    TokenHandler onToken_;
    PermissionPrompt prompt_;
    std::deque<Pending> subscriptions_;
    std::optional<std::string> registeredFor_;  // the player token the device is registered with
    bool registering_ = false;
    // A token the server refused is not offered again; other failures wait longer each time.
    std::optional<std::string> refusedToken_;
    std::chrono::steady_clock::time_point retryAt_{};
    double retrySeconds_ = 0;
    std::optional<bool> allowed_;
    std::shared_ptr<engine::PushOperation> permission_;  // asked for, waiting for a signed-in player
    std::int64_t lastId_ = 0;
    std::unique_ptr<PushStreamLink> link_;
};
