#include "server/http/GuardedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <list>
#include <thread>
#include <vector>

namespace vserver {

namespace {
using SteadyClock = std::chrono::steady_clock;

thread_local bool closeAfterRequest = false;
thread_local int lastStatus = 0;  // of the answer just written on this worker

bool WaitFor(socket_t sock, short events, int timeoutMs) {
    pollfd p{sock, events, 0};
    int n = 0;
    do {
        n = ::poll(&p, 1, std::max(timeoutMs, 0));
    } while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

std::string AddressText(const sockaddr_storage& addr, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    port = 0;
    if (addr.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
        ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
        ::inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    return text;
}

std::string PeerAddress(socket_t sock, int& port) {
    sockaddr_storage addr{};
    socklen_t size = sizeof addr;
    if (::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &size) != 0) return {};
    return AddressText(addr, port);
}

// A socket stream whose reads end at the request's deadline, with a read buffer (the library
// reads request lines a byte at a time).
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(socket_t s, const ConnectionLimits& l) : sock(s), limits(l) {}

    void StartRequest() {
        deadline = SteadyClock::now() + limits.requestDeadline;
        readFailed = false;
    }
    bool ReadFailed() const { return readFailed; }
    bool Buffered() const { return offset < filled; }

    // Past the deadline nothing more is received, however busily the client sends.
    bool is_readable() const override {
        if (Buffered()) return true;
        return SteadyClock::now() < deadline && WaitFor(sock, POLLIN, ReadWaitMs());
    }
    bool is_writable() const override { return WaitFor(sock, POLLOUT, static_cast<int>(limits.writeTimeout.count())); }

    ssize_t read(char* ptr, size_t size) override {
        if (!Buffered()) {
            if (!is_readable()) {
                readFailed = true;
                return -1;
            }
            ssize_t n = 0;
            do {
                n = ::recv(sock, buffer.data(), buffer.size(), 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) {
                readFailed = true;
                return n;
            }
            offset = 0;
            filled = static_cast<std::size_t>(n);
        }
        std::size_t n = std::min(size, filled - offset);
        std::memcpy(ptr, buffer.data() + offset, n);
        offset += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n = 0;
        do {
            n = ::send(sock, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = PeerAddress(sock, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t size = sizeof addr;
        if (::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
            ip = AddressText(addr, port);
        }
    }
    socket_t socket() const override { return sock; }

private:
    int ReadWaitMs() const {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, limits.readTimeout.count()));
    }

    socket_t sock;
    const ConnectionLimits& limits;
    SteadyClock::time_point deadline = SteadyClock::now();
    std::vector<char> buffer = std::vector<char>(16 * 1024);
    std::size_t offset = 0, filled = 0;
    bool readFailed = false;
};
}  // namespace

// The library's thread pool, counting the connections that wait for a worker.
class GuardedServer::WorkerPool : public httplib::TaskQueue {
public:
    explicit WorkerPool(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) threads.emplace_back([this] { Work(); });
    }
    ~WorkerPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard guard(lock);
            jobs.push_back(std::move(fn));
            ++waiting;
        }
        wake.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard guard(lock);
            if (stopping) return;
            stopping = true;
        }
        wake.notify_all();
        for (auto& t : threads) t.join();
    }

    std::size_t Waiting() const { return waiting.load(std::memory_order_relaxed); }

private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock guard(lock);
                wake.wait(guard, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty()) return;  // stopping, nothing left
                job = std::move(jobs.front());
                jobs.pop_front();
                --waiting;
            }
            job();
        }
    }

    std::vector<std::thread> threads;
    std::list<std::function<void()>> jobs;
    std::atomic<std::size_t> waiting{0};
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
};

GuardedServer::GuardedServer(ConnectionLimits l) : limits(l) {
    new_task_queue = [this] {
        auto* p = new WorkerPool(limits.workers);
        pool.store(p);
        return p;
    };
    // The library tells every written answer to its logger, also those it makes itself for
    // requests it could not parse.
    set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        lastStatus = res.status;
        if (requestLogger) requestLogger(req, res);
    });
}

void GuardedServer::SetRequestLogger(httplib::Logger logger) { requestLogger = std::move(logger); }

void GuardedServer::CloseAfterThisRequest() { closeAfterRequest = true; }

std::size_t GuardedServer::WaitingConnections() const {
    WorkerPool* p = pool.load();
    return p ? p->Waiting() : 0;
}

bool GuardedServer::Admit(const std::string& address) {
    std::lock_guard guard(countsLock);
    std::size_t& n = counts[address];
    if (n >= limits.perAddress) {
        if (n == 0) counts.erase(address);
        return false;
    }
    ++n;
    return true;
}

void GuardedServer::Release(const std::string& address) {
    std::lock_guard guard(countsLock);
    auto it = counts.find(address);
    if (it != counts.end() && --it->second == 0) counts.erase(it);
}

bool GuardedServer::AwaitRequest(socket_t sock, bool fresh) const {
    // A new connection gets a moment for its first bytes even when the workers are busy.
    constexpr auto grace = std::chrono::milliseconds(50);
    auto start = SteadyClock::now();
    for (;;) {
        if (WaitFor(sock, POLLIN, 10)) return true;
        auto idle = SteadyClock::now() - start;
        if (idle >= limits.keepAlive || svr_sock_ == INVALID_SOCKET) return false;
        if (WaitingConnections() > 0 && (!fresh || idle >= grace)) return false;
    }
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    int port = 0;
    std::string address = PeerAddress(sock, port);
    bool ok = false;
    // A client that closes a connection at the server's word and opens the next at once can
    // arrive before the old one is counted out: with workers to spare it gets a moment.
    bool admitted = Admit(address);
    for (int wait = 0; !admitted && wait < 10 && WaitingConnections() == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        admitted = Admit(address);
    }
    if (admitted) {
        DeadlineStream stream(sock, limits);
        bool fresh = true;
        for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
            if (!stream.Buffered() && !AwaitRequest(sock, fresh)) break;
            fresh = false;
            stream.StartRequest();
            closeAfterRequest = false;
            bool closed = false;
            lastStatus = 0;
            ok = process_request(stream, left == 1, closed, {});
            // A request that could not be read whole leaves the stream somewhere inside itself:
            // what follows is no request, and answering each line anew would keep the worker.
            bool unreadable = stream.ReadFailed() || lastStatus == 400 || lastStatus == 413 || lastStatus == 414;
            if (!ok || closed || closeAfterRequest || unreadable) break;
        }
        Release(address);
    } else {
        // Over its share: told so at once rather than left waiting.
        static constexpr char busy[] =
            "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        ::send(sock, busy, sizeof busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace vserver
