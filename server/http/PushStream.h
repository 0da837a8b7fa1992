#pragma once

#include "server/game/GameContext.h"

#include <functional>
#include <memory>
#include <string>

namespace vserver {

// The push channel's streams: one long-lived server-sent-events answer per device, on a
// listener of its own so that waiting streams never hold a worker that a game request needs.
// The device names itself with the token the game server issued ("Authorization: Bearer …")
// and acknowledges what it has with "Last-Event-ID"; what it has not acknowledged is sent again.
class PushStream {
public:
    // Runs work on the database under the game server's lock, in one committed transaction.
    using Locked = std::function<void(const std::function<void(GameContext&)>&)>;

    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;  // 0 picks a free port
        int maxStreams = 2000;
        int heartbeatSeconds = 15;
    };

    PushStream(Locked locked, Options options);
    ~PushStream();
    PushStream(const PushStream&) = delete;
    PushStream& operator=(const PushStream&) = delete;

    int Start();
    void Stop();
    // Something was queued: every waiting stream looks again.
    void Wake();
    std::string Url() const;  // of the stream endpoint
    int OpenStreams() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace vserver
