#pragma once

#include "server/game/GameContext.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vserver {

class Statement;

// One push message as the channel carries it.
struct PushMessage {
    std::string title, body;  // the notification; both empty for a data-only message
    std::string link;
    std::string sender;
    std::map<std::string, std::string> data;

    std::string Json() const;
};

// Devices, their topics and what waits for them, in the database: a device that is offline
// finds its messages when it comes back, and any server process on the database can serve it.
class PushQueue {
public:
    static constexpr int kDevicesPerAccount = 5;
    static constexpr int kTopicsPerDevice = 20;
    static constexpr int kQueuedPerDevice = 200;

    struct Queued {
        std::int64_t id;
        std::string json;
    };

    explicit PushQueue(GameContext& context) : ctx(context) {}

    // A signed-in player's device: the token it already holds when the server knows it,
    // otherwise a new one. The device then belongs to that player (their Blind results).
    std::string Register(std::int64_t userId, const std::string& heldToken);
    // The device forgets its player (a logout); it keeps its topics.
    void Unlink(std::int64_t deviceId);
    std::optional<std::int64_t> Device(const std::string& token);
    void Subscribe(std::int64_t deviceId, const std::string& topic);
    // Queues the message for every device on the topic; answers how many.
    int Publish(const std::string& topic, const PushMessage& message);
    int ToUser(std::int64_t userId, const PushMessage& message);
    // Messages after `afterId`, oldest first; those up to `ackedId` are gone for good.
    std::vector<Queued> Pending(std::int64_t deviceId, std::int64_t ackedId, std::int64_t afterId, int limit = 100);

    static bool IsTopic(const std::string& topic);

private:
    void Queue(std::int64_t deviceId, const std::string& json);
    // Queues the message for every device the statement's rows name (first column).
    int QueueFor(Statement& devices, const PushMessage& message);
    GameContext& ctx;
};

}  // namespace vserver
