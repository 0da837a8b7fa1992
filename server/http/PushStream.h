#pragma once

#include "server/game/GameContext.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vserver {

class EventLoops;
class WorkerPool;

// The push channel's streams: one long-lived server-sent-events answer per device, all on one
// event loop of their own, so that a waiting stream costs a socket and a few hundred bytes,
// never a thread. The device names itself with the token the game server issued
// ("Authorization: Bearer …"), or, from a browser page, with a short-lived ticket in the address
// ("?ticket=…", see PushQueue::StreamTicket), and acknowledges what it has with "Last-Event-ID";
// what it has not acknowledged is sent again. A message is read from the database once per process and written
// to every open stream it is for from memory.
class PushStream {
public:
    // Runs work on the database in one committed transaction; a read-only one may run beside others.
    using Transact = std::function<void(bool readOnly, const std::function<void(GameContext&)>&)>;

    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;                 // 0 picks a free port
        int maxStreams = 100'000;     // open connections in all, streams and requests
        int streamsPerAddress = 256;  // a carrier's NAT puts many phones behind one address
        int heartbeatSeconds = 15;
        std::chrono::milliseconds requestDeadline{10'000};
        std::string publicUrl;  // the stream address handed to devices; empty: this listener's
        // Whether the game's page at `origin` may read a stream that reached `localAddress`; the
        // answer then names that origin for CORS. Unset: a request from any page is refused.
        std::function<bool(std::string_view origin, const std::string& localAddress)> pageOrigin;
    };

    PushStream(Transact transact, WorkerPool& workers, Options options);
    ~PushStream();
    PushStream(const PushStream&) = delete;
    PushStream& operator=(const PushStream&) = delete;

    int Start();
    // Closes every stream and saves what the devices acknowledged.
    void Stop();
    // Something was stored: the streams fetch what is new and send it on.
    void Wake();
    std::string Url() const;  // of the stream endpoint
    int OpenStreams() const;

private:
    struct Impl;
    std::unique_ptr<EventLoops> loop;  // the streams' own
    std::shared_ptr<Impl> impl;
};

}  // namespace vserver
