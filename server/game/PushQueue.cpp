/*
 * Stores push messages and decides which device gets which. A published message is a row with a
 * topic and no device, while ToUser stores a row for each of the player's devices. Message ids
 * order everything: a subscription remembers the latest id at its start, a device the highest it
 * has acknowledged, and readers ask for what comes after an id. Devices identify themselves by a
 * token kept only as a hash, or by a short-lived ticket derived from it.
 */
#include "server/game/PushQueue.h"

#include "server/db/Statement.h"
#include "server/game/ApiError.h"
#include "server/game/Crypto.h"
#include "server/game/JsonOut.h"

#include <algorithm>
#include <cctype>

namespace vserver {

// Parts that are empty are left out, but Title and Body go together: if either is set, both are
// written. The map keeps Data in key order, so equal messages give equal text.
std::string PushMessage::Json() const {
    JsonOut out;
    out.Begin();
    if (!title.empty() || !body.empty()) {
        out.Key("Notification").Begin().Field("Title", title).Field("Body", body).End();
    }
    if (!link.empty()) out.Field("Link", link);
    if (!sender.empty()) out.Field("From", sender);
    if (!data.empty()) {
        out.Key("Data").Begin();
        for (const auto& [key, value] : data) out.Field(key, value);
        out.End();
    }
    out.End();
    return out.Text();
}

bool PushQueue::IsTopic(const std::string& topic) {
    if (topic.empty() || topic.size() > 900) return false;
    // The characters are taken as unsigned because std::isalnum is undefined for negative values,
    // which bytes above 127 can be in a plain char.
    for (unsigned char c : topic)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != '~' && c != '%') return false;
    return true;
}

// A token the server knows keeps its device row and moves it to this player. Otherwise the
// returned string is the sole readable copy of the new token, since the table holds its hash.
std::string PushQueue::Register(std::int64_t userId, const std::string& heldToken) {
    const std::int64_t now = ctx.clock.Now();
    if (auto device = Device(heldToken)) {
        ctx.db.Prepare("UPDATE push_devices SET user_id = ?, last_seen = ? WHERE id = ?")
            .Bind(userId)
            .Bind(now)
            .Bind(*device)
            .Run();
        return heldToken;
    }
    std::string token = Crypto::RandomToken();
    ctx.db.Prepare("INSERT INTO push_devices (token_hash, user_id, created_at, last_seen) VALUES (?, ?, ?, ?)")
        .Bind(Crypto::Sha256Hex(token))
        .Bind(userId)
        .Bind(now)
        .Bind(now)
        .Run();
    // A player's old devices beyond the few they use go, with what waited for them.
    // (LIMIT with the largest count: both engines take it, neither takes the other's "no limit".)
    auto old = ctx.db.Prepare(
        "SELECT id FROM push_devices WHERE user_id = ? ORDER BY last_seen DESC, id DESC LIMIT 9223372036854775807 "
        "OFFSET ?");
    // The offset skips the five devices seen last, the new one among them as it was seen just now.
    // A sixth device thus pushes out the one unseen the longest.
    old.Bind(userId).Bind(kDevicesPerAccount);
    // The ids are gathered first so that the query is finished before rows of the same table are
    // deleted.
    std::vector<std::int64_t> gone;
    while (old.Step()) gone.push_back(old.Int(0));
    // Messages and topics go before the device row, so none of them is left naming a device that
    // is gone.
    for (std::int64_t id : gone) {
        ctx.db.Prepare("DELETE FROM push_messages WHERE device_id = ?").Bind(id).Run();
        ctx.db.Prepare("DELETE FROM push_topics WHERE device_id = ?").Bind(id).Run();
        ctx.db.Prepare("DELETE FROM push_devices WHERE id = ?").Bind(id).Run();
    }
    return token;
}

// With no user on the row, ToUser no longer finds the device, while its token still works and
// published messages still reach it.
void PushQueue::Unlink(std::int64_t deviceId) {
    ctx.db.Prepare("UPDATE push_devices SET user_id = NULL WHERE id = ?").Bind(deviceId).Run();
}

std::optional<std::int64_t> PushQueue::Device(const std::string& token) {
    // A token of another length, such as the empty one of a new client, is turned away without
    // hashing or a query.
    if (token.size() != 64) return std::nullopt;
    auto q = ctx.db.Prepare("SELECT id FROM push_devices WHERE token_hash = ?");
    q.Bind(Crypto::Sha256Hex(token));
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

namespace {
std::optional<std::string> TokenHash(Database& db, std::int64_t deviceId) {
    auto q = db.Prepare("SELECT token_hash FROM push_devices WHERE id = ?");
    q.Bind(deviceId);
    if (!q.Step()) return std::nullopt;
    return q.Text(0);
}

// The separators keep the fields apart: device 1 with expiry 23 and device 12 with expiry 3 sign
// different texts. The token's hash is part of the text, so a ticket stops matching when that hash
// changes.
std::string TicketMac(const std::string& key, std::int64_t deviceId, std::int64_t expires, const std::string& hash) {
    return Crypto::HmacSha256Hex(
        key, "push-stream|" + std::to_string(deviceId) + "|" + std::to_string(expires) + "|" + hash);
}

std::optional<std::int64_t> Digits(std::string_view text) {
    // Eighteen digits stay below the 64-bit maximum of about 9.2e18, so the loop cannot overflow.
    // Signs and spaces are refused.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

// The form is device, expiry and MAC joined by dots: device 7 at time 1000 gets 7.1060. followed
// by the MAC. Nothing is stored, as TicketDevice can compute the MAC again.
std::string PushQueue::StreamTicket(std::int64_t deviceId) {
    const auto hash = TokenHash(ctx.db, deviceId);
    if (!hash) throw ApiError::Unauthorized();
    const std::int64_t expires = ctx.clock.Now() + kTicketSeconds;
    return std::to_string(deviceId) + "." + std::to_string(expires) + "." +
           TicketMac(ctx.serverKey, deviceId, expires, *hash);
}

std::optional<std::int64_t> PushQueue::TicketDevice(const std::string& ticket) {
    const auto first = ticket.find('.');
    // Without a first dot the search is skipped and npos carried on, so the single test below
    // covers a missing first or second dot.
    const auto second = first == std::string::npos ? first : ticket.find('.', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const auto device = Digits(std::string_view(ticket).substr(0, first));
    const auto expires = Digits(std::string_view(ticket).substr(first + 1, second - first - 1));
    // Malformed and expired tickets stop here, before the database is asked. The expiry second
    // itself still counts: 1060 is accepted at 1060 and refused at 1061.
    if (!device || !expires || *expires < ctx.clock.Now()) return std::nullopt;
    const auto hash = TokenHash(ctx.db, *device);
    // A device that has been removed has no hash, which ends its tickets at once. The comparison
    // takes constant time so that its duration does not tell how much of a MAC was right.
    if (!hash ||
        !Crypto::EqualConstantTime(ticket.substr(second + 1), TicketMac(ctx.serverKey, *device, *expires, *hash)))
        return std::nullopt;
    return device;
}

void PushQueue::Subscribe(std::int64_t deviceId, const std::string& topic) {
    if (!IsTopic(topic)) throw ApiError::BadRequest("a topic is 1 to 900 letters, digits or -_.~%");
    // The topic itself is left out of the count, so a device with 20 topics can send one of them
    // again. The insert then does nothing and the first since_id stays, which keeps messages
    // published in between readable.
    auto count = ctx.db.Prepare("SELECT COUNT(*) FROM push_topics WHERE device_id = ? AND topic <> ?");
    count.Bind(deviceId).Bind(topic);
    count.Step();
    if (count.Int(0) >= kTopicsPerDevice) throw ApiError::BadRequest("a device hears at most 20 topics");
    // What was published before is not the new subscriber's.
    ctx.db.Prepare("INSERT INTO push_topics (device_id, topic, since_id) VALUES (?, ?, ?) ON CONFLICT DO NOTHING")
        .Bind(deviceId)
        .Bind(topic)
        .Bind(LatestId())
        .Run();
}

// The new message is inserted before trimming and so counts among the 200 kept; with 200 waiting,
// the oldest one goes.
void PushQueue::Queue(std::int64_t deviceId, const std::string& json) {
    ctx.db.Prepare("INSERT INTO push_messages (device_id, body, created_at) VALUES (?, ?, ?)")
        .Bind(deviceId)
        .Bind(json)
        .Bind(ctx.clock.Now())
        .Run();
    // A device that never comes back does not grow the queue without end: its oldest go.
    ctx.db
        .Prepare(
            "DELETE FROM push_messages WHERE device_id = ? AND id NOT IN "
            "(SELECT id FROM push_messages WHERE device_id = ? ORDER BY id DESC LIMIT ?)")
        .Bind(deviceId)
        .Bind(deviceId)
        .Bind(kQueuedPerDevice)
        .Run();
    ctx.pushQueued = true;
}

// The message is stored even when the topic has no devices. The count returned is of subscriptions
// at this moment, not of devices that received it.
int PushQueue::Publish(const std::string& topic, const PushMessage& message) {
    if (!IsTopic(topic)) throw ApiError::BadRequest("a topic is 1 to 900 letters, digits or -_.~%");
    const std::int64_t now = ctx.clock.Now();
    // Old published messages are cleared on publishing. A null device_id is what marks them;
    // messages to a single device are trimmed in Queue instead.
    ctx.db.Prepare("DELETE FROM push_messages WHERE device_id IS NULL AND created_at < ?")
        .Bind(now - kKeptSeconds)
        .Run();
    ctx.db.Prepare("INSERT INTO push_messages (topic, body, created_at) VALUES (?, ?, ?)")
        .Bind(topic)
        .Bind(message.Json())
        .Bind(now)
        .Run();
    ctx.pushQueued = true;
    auto devices = ctx.db.Prepare("SELECT COUNT(*) FROM push_topics WHERE topic = ?");
    devices.Bind(topic);
    devices.Step();
    return static_cast<int>(devices.Int(0));
}

// Returns the number of devices queued for; a player without any gets 0 and nothing is stored.
int PushQueue::ToUser(std::int64_t userId, const PushMessage& message) {
    auto devices = ctx.db.Prepare("SELECT id FROM push_devices WHERE user_id = ?");
    devices.Bind(userId);
    std::vector<std::int64_t> ids;
    while (devices.Step()) ids.push_back(devices.Int(0));
    const std::string json = message.Json();
    for (std::int64_t device : ids) Queue(device, json);
    return static_cast<int>(ids.size());
}

std::int64_t PushQueue::Acknowledged(std::int64_t deviceId) {
    auto q = ctx.db.Prepare("SELECT acked_id FROM push_devices WHERE id = ?");
    q.Bind(deviceId);
    // An unknown device reads as 0, the same as one that has acknowledged nothing.
    return q.Step() ? q.Int(0) : 0;
}

// An acknowledgement arriving late cannot lower the stored id: with 40 stored, 35 leaves 40.
// last_seen is written in either case, so an ackedId of 0 just records the visit.
void PushQueue::Acknowledge(std::int64_t deviceId, std::int64_t ackedId, std::int64_t seenAt) {
    ctx.db
        .Prepare(
            "UPDATE push_devices SET acked_id = CASE WHEN acked_id < ? THEN ? ELSE acked_id END, last_seen = ? "
            "WHERE id = ?")
        .Bind(ackedId)
        .Bind(ackedId)
        .Bind(seenAt)
        .Bind(deviceId)
        .Run();
    // Published rows have no device_id and are not matched here, because other devices may still
    // have to read them.
    if (ackedId > 0)
        ctx.db.Prepare("DELETE FROM push_messages WHERE device_id = ? AND id <= ?").Bind(deviceId).Bind(ackedId).Run();
}

std::vector<PushQueue::Queued> PushQueue::Pending(std::int64_t deviceId, std::int64_t afterId, int limit) {
    auto q = ctx.db.Prepare(
        "SELECT id, body FROM push_messages m WHERE id > ? AND (device_id = ? OR (device_id IS NULL AND topic IN "
        "(SELECT topic FROM push_topics t WHERE t.device_id = ? AND t.since_id < m.id))) ORDER BY id DESC LIMIT ?");
    // Newest first, so that the cap drops the oldest. With ids 1 to 250 waiting and limit 100, the
    // query gives 250 down to 51 and the reversed walk returns 51 to 150; asking again after 150
    // gives the rest.
    q.Bind(afterId).Bind(deviceId).Bind(deviceId).Bind(kQueuedPerDevice);
    std::vector<Queued> newest;
    while (q.Step()) newest.push_back({q.Int(0), q.Text(1)});
    std::vector<Queued> out;
    for (auto it = newest.rbegin(); it != newest.rend() && static_cast<int>(out.size()) < limit; ++it)
        out.push_back(std::move(*it));
    return out;
}

// Null topic and device become an empty string and 0, the values by which Fresh tells the two
// sorts of message apart. A caller reads on by passing the last id it got.
std::vector<PushQueue::Fresh> PushQueue::Since(std::int64_t afterId, int limit) {
    auto q = ctx.db.Prepare(
        "SELECT id, COALESCE(topic, ''), COALESCE(device_id, 0), body FROM push_messages WHERE id > ? ORDER BY id "
        "LIMIT ?");
    q.Bind(afterId).Bind(limit);
    std::vector<Fresh> out;
    while (q.Step()) out.push_back({q.Int(0), q.Text(1), q.Int(2), q.Text(3)});
    return out;
}

// The same since_id test as in Pending, so live delivery and catching up agree: a device that
// subscribed when the latest id was 40 gets 41 and later.
std::vector<std::int64_t> PushQueue::TopicDevices(const std::string& topic, std::int64_t messageId) {
    auto q = ctx.db.Prepare("SELECT device_id FROM push_topics WHERE topic = ? AND since_id < ?");
    q.Bind(topic).Bind(messageId);
    std::vector<std::int64_t> out;
    while (q.Step()) out.push_back(q.Int(0));
    return out;
}

// An empty table gives 0.
std::int64_t PushQueue::LatestId() {
    auto q = ctx.db.Prepare("SELECT COALESCE(MAX(id), 0) FROM push_messages");
    q.Step();
    return q.Int(0);
}

}  // namespace vserver
