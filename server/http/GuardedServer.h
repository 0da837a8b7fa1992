#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vserver {

// How long a connection may take, and how many one client address may hold.
struct ConnectionLimits {
    std::chrono::milliseconds requestDeadline{10'000};  // the whole request: line, headers and body
    std::chrono::milliseconds keepAlive{1'000};         // idle wait for the next request
    std::chrono::milliseconds readTimeout{2'000};       // silence within a request
    std::chrono::milliseconds writeTimeout{5'000};
    std::size_t perAddress = 32;
    std::size_t workers = 64;
};

// cpp-httplib's server with its connection loop replaced: each request must arrive whole within
// a deadline (the library's time-out applies to each read, so a trickle could hold a worker for
// ever), one address holds a bounded number of connections, and an idle keep-alive connection
// gives its worker up as soon as another connection waits for one.
class GuardedServer : public httplib::Server {
public:
    explicit GuardedServer(ConnectionLimits limits);

    // Ends the connection after the current request (a request refused before its body was read).
    static void CloseAfterThisRequest();
    // In place of set_logger, which this class uses itself.
    void SetRequestLogger(httplib::Logger logger);

private:
    class WorkerPool;

    bool process_and_close_socket(socket_t sock) override;
    bool Admit(const std::string& address);
    void Release(const std::string& address);
    // Waits for the next request's first byte; false to close (idle too long, or a worker is needed).
    bool AwaitRequest(socket_t sock, bool fresh) const;
    std::size_t WaitingConnections() const;

    ConnectionLimits limits;
    httplib::Logger requestLogger;
    std::atomic<WorkerPool*> pool{nullptr};
    std::mutex countsLock;
    std::unordered_map<std::string, std::size_t> counts;
};

}  // namespace vserver
