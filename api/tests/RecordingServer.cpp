/*
 * Serves set replies over a loopback socket and keeps a copy of each request for the test to
 * check. The handlers run on the server's threads while the test thread sets replies and reads the
 * records, so one mutex guards the requests, the replies and the in-flight counts. A reply set for
 * the request's path wins over the fallback, and either can be held back by a delay or until
 * enough requests are being served together.
 */
#include "api/tests/RecordingServer.h"

#include <httplib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace api {

bool RecordedRequest::HasHeader(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

// Gives the first match, comparing names without case as HTTP does. An absent header reads like an
// empty one; HasHeader() tells them apart.
std::string RecordedRequest::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

RecordingServer::RecordingServer() : server(std::make_unique<httplib::Server>())
{
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        Reply reply;
        {
            std::unique_lock lock(mutex);
            RecordedRequest recorded;
            recorded.method = req.method;
            recorded.path = req.path;
            for (const auto& [key, value] : req.headers)
                recorded.headers.emplace_back(key, value);
            recorded.body = req.body;
            requests.push_back(std::move(recorded));
            auto found = replies.find(req.path);
            reply = found != replies.end() ? found->second : fallback;
            ++inFlight;
            maxInFlight = std::max(maxInFlight, inFlight);
            inFlightChanged.notify_all();
            // Waiting releases the mutex, so further requests can get in and raise the count. The
            // peak is tested, not the current count: with 5 asked for, the fifth request frees all
            // the others, even if one has already finished. After five seconds the reply goes out
            // regardless.
            if (reply.holdUntilInFlight > 0)
                inFlightChanged.wait_for(lock, std::chrono::seconds(5),
                    [&] { return maxInFlight >= reply.holdUntilInFlight; });
        }
        // Slept without the lock, so other requests go on meanwhile.
        if (reply.delay.count() > 0)
            std::this_thread::sleep_for(reply.delay);
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType.c_str());
        std::lock_guard lock(mutex);
        --inFlight;
    };
    server->Get(".*", handle);
    server->Post(".*", handle);
    // As the game server does: a small answer must not wait out the client's delayed ACK.
    server->set_tcp_nodelay(true);
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
        throw std::runtime_error("recording server: cannot bind 127.0.0.1");
    listener = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RecordingServer::~RecordingServer()
{
    server->stop();
    if (listener.joinable())
        listener.join();
}

std::string RecordingServer::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port);
}

void RecordingServer::AnswerAll(Reply reply)
{
    std::lock_guard lock(mutex);
    fallback = std::move(reply);
    // Replies set by path would still win over the new fallback, so Answer() must come after
    // AnswerAll().
    replies.clear();
}

void RecordingServer::Answer(const std::string& path, Reply reply)
{
    std::lock_guard lock(mutex);
    replies[path] = std::move(reply);
}

std::vector<RecordedRequest> RecordingServer::Requests() const
{
    std::lock_guard lock(mutex);
    return requests;
}

std::size_t RecordingServer::RequestCount() const
{
    std::lock_guard lock(mutex);
    return requests.size();
}

std::size_t RecordingServer::MaxInFlight() const
{
    std::lock_guard lock(mutex);
    return maxInFlight;
}

void RecordingServer::Clear()
{
    std::lock_guard lock(mutex);
    requests.clear();
    // Requests still being served stay in the peak, which would otherwise fall below the real
    // count.
    maxInFlight = inFlight;
}

std::string RecordingServer::UnreachableUrl()
{
    // Take a free port from the kernel and let it go: nobody listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // bind() lets the kernel pick the port, and getsockname() writes it back into addr.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot find a free loopback port");
    }
    int freePort = ntohs(addr.sin_port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(freePort);
}

}  // namespace api
