#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/FieldTable.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "engine/services/Log.h"
#include "engine/services/PushService.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// Push messaging on the main screen: checks the service, subscribes the device to the
// deployment's topic, asks for notification permission and logs what arrives. Messages are not
// acted on here; the platform shows notifications itself.
class QuickFirebaseMessaging : public engine::Behaviour {
public:
    QuickFirebaseMessaging() = default;
    QuickFirebaseMessaging(const QuickFirebaseMessaging& o)
        : Behaviour(o), service(o.service), dependencyStatus(o.dependencyStatus), topic(o.topic) {}
    VANDREL_CLONEABLE(QuickFirebaseMessaging)

    // Null: the platform's service (PushPlatform).
    engine::PushService* service = nullptr;
    engine::PushDependencyStatus dependencyStatus = engine::PushDependencyStatus::UnavailableOther;
    std::string topic = "TestTopic";
    // A failed subscription is asked again after this many seconds, doubling up to the cap.
    float retryFirstSeconds = 2;
    float retryMaxSeconds = 300;

    static const engine::FieldTable<QuickFirebaseMessaging>& Fields();

    static void LogTaskCompletion(const engine::PushOperation& task, const std::string& operation,
                                  engine::Log& log = engine::Log::Shared());

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void InitializeFirebase();
    virtual void OnMessageReceived(const std::string& sender, const engine::PushMessage& e);
    virtual void OnTokenReceived(const std::string& sender, const std::string& token);
    void ToggleTokenOnInit();

    int subscribeAttempts = 0;

    // The game's own question about notifications, for a service that asks through the game.
    engine::GameObject* permissionPanel = nullptr;
    engine::Button* permissionAllowButton = nullptr;
    engine::Button* permissionLaterButton = nullptr;
    engine::Vec2 panelInPos{0, 0};
    engine::Vec2 panelOutPos{1500, 0};
    float panelDuration = 0.35f;

private:
    engine::PushService& Service();
    engine::Task CheckDependencies();
    engine::Task SubscribeUntilDone();
    engine::Task RequestPermission();
    void AskPlayer(std::function<void(bool)> answer);
    bool handlersSet_ = false;
    bool promptSet_ = false;
    engine::Connection allowConnection_;
    engine::Connection laterConnection_;
};
