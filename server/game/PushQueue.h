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

// Devices, their topics and the messages, in the database: a published message is one row that
// every device on its topic reads, a message to a device (a Blind result) a row of its own. A
// device that is offline finds its messages when it comes back, and any server process on the
// database can serve it.
class PushQueue {
public:
    static constexpr int kDevicesPerAccount = 5;
    static constexpr int kTopicsPerDevice = 20;
    static constexpr int kQueuedPerDevice = 200;
    static constexpr std::int64_t kKeptSeconds = 30 * 86400;  // published messages, for devices that come back

    struct Queued {
        std::int64_t id;
        std::string json;
    };
    // A message as the streams fan it out: to every device on `topic`, or to `deviceId` alone.
    struct Fresh {
        std::int64_t id;
        std::string topic;
        std::int64_t deviceId;  // 0 for a published message
        std::string json;
    };

    explicit PushQueue(GameContext& context) : ctx(context) {}

    // A signed-in player's device: the token it already holds when the server knows it,
    // otherwise a new one. The device then belongs to that player (their Blind results).
    std::string Register(std::int64_t userId, const std::string& heldToken);
    // The device forgets its player (a logout); it keeps its topics.
    void Unlink(std::int64_t deviceId);
    std::optional<std::int64_t> Device(const std::string& token);
    // A stream ticket: names the device for kTicketSeconds, for a client that cannot send the
    // device token in a header (a browser's EventSource puts the ticket in the address, where
    // proxies log it: hence short-lived, and worthless once the device's token changes).
    static constexpr std::int64_t kTicketSeconds = 60;
    std::string StreamTicket(std::int64_t deviceId);
    std::optional<std::int64_t> TicketDevice(const std::string& ticket);
    void Subscribe(std::int64_t deviceId, const std::string& topic);
    // Stores the message once for every device on the topic; answers how many devices that is.
    int Publish(const std::string& topic, const PushMessage& message);
    int ToUser(std::int64_t userId, const PushMessage& message);

    // What the device has acknowledged, as stored.
    std::int64_t Acknowledged(std::int64_t deviceId);
    // Stores what the device has (ids only grow) and when it was last seen; messages to it alone
    // up to there are gone for good.
    void Acknowledge(std::int64_t deviceId, std::int64_t ackedId, std::int64_t seenAt);
    // The device's messages after `afterId`, oldest first: of the newest kQueuedPerDevice, `limit`.
    std::vector<Queued> Pending(std::int64_t deviceId, std::int64_t afterId, int limit = 100);
    // Every message after `afterId`, oldest first, for the streams to fan out.
    std::vector<Fresh> Since(std::int64_t afterId, int limit);
    // The devices a published message is for: on its topic since before it.
    std::vector<std::int64_t> TopicDevices(const std::string& topic, std::int64_t messageId);
    std::int64_t LatestId();

    static bool IsTopic(const std::string& topic);

private:
    void Queue(std::int64_t deviceId, const std::string& json);
    GameContext& ctx;
};

}  // namespace vserver
