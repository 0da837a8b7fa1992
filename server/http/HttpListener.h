#pragma once

#include "server/http/Router.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vserver {

class EventLoops;
class WorkerPool;

// How long a connection may take, and how many one client address may hold.
struct ConnectionLimits {
    std::chrono::milliseconds requestDeadline{10'000};  // the whole request: line, headers and body
    std::chrono::milliseconds keepAlive{5'000};         // idle wait for the next request
    std::chrono::milliseconds readTimeout{2'000};       // silence within a request
    std::chrono::milliseconds writeTimeout{5'000};
    std::size_t perAddress = 32;
    std::size_t total = 16'384;  // open connections in all
};

// The game port: connections live on the event loops, which read and parse each request; only
// a whole request goes to the workers, and their answer is written back from the loop. A
// connection that is slow, idle or sends garbage costs a socket and its buffer, never a worker.
class HttpListener {
public:
    using Logger = std::function<void(const httplib::Request&, const httplib::Response&)>;

    HttpListener(const Router& router, WorkerPool& workers, EventLoops& loops, ConnectionLimits limits);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds and listens (port 0: a free one); answers the port. Throws when it cannot.
    int Listen(const std::string& host, int port);
    // Starts accepting on the loops.
    void Start();
    // Stops accepting, closes idle connections and waits a while for answers being made.
    void Stop();
    void SetLogger(Logger logger);
    std::size_t OpenConnections() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};

}  // namespace vserver
