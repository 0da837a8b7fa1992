/*
 * Relays GET and POST requests to a list of backends in rotation. The constructor registers the
 * handlers, binds a loopback port and starts the listening thread; each handler then passes its
 * request to Forward, which makes a blocking call to one backend and copies back the status, body
 * and a few headers. The rotation counter is atomic because handlers can run on several threads at
 * once.
 */
#include "testkit/RoundRobinProxy.h"

#include <chrono>
#include <stdexcept>

namespace testkit {

RoundRobinProxy::RoundRobinProxy(std::vector<std::string> backendUrls) : backends(std::move(backendUrls)) {
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Forward(req, "", res); });
    // Read through the content reader: the library's own reading refuses form bodies over 8 KiB.
    server.Post(".*",
                [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& content) {
                    std::string body;
                    content([&](const char* data, std::size_t size) {
                        body.append(data, size);
                        return true;
                    });
                    Forward(req, body, res);
                });
    // Binding comes before the thread starts, so the port is known for the URL and early
    // connections can queue.
    int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("the proxy cannot listen");
    url = "http://127.0.0.1:" + std::to_string(port);
    thread = std::thread([this] { server.listen_after_bind(); });
    // Waits at most about a second (500 × 2 ms) for the loop to run.
    for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

RoundRobinProxy::~RoundRobinProxy() {
    // Stopping first makes listen_after_bind return; otherwise the join would block.
    server.stop();
    if (thread.joinable()) thread.join();
}

void RoundRobinProxy::Forward(const httplib::Request& req, const std::string& body, httplib::Response& res) {
    // With two backends the counter values 0, 1, 2 pick indexes 0, 1, 0. The list must not be
    // empty, as its size is the divisor.
    httplib::Client backend(backends[next++ % backends.size()]);
    backend.set_read_timeout(30, 0);
    httplib::Headers headers;
    for (const auto& [name, value] : req.headers) {
        if (name == "Authorization" || name == "Cookie" || name == "Accept") headers.emplace(name, value);
    }
    headers.emplace("X-Forwarded-For", req.remote_addr);
    std::string type = req.get_header_value("Content-Type");
    auto answer =
        req.method == "POST" ? backend.Post(req.target, headers, body, type) : backend.Get(req.target, headers);
    // No answer at all, such as a refused connection or a read timeout, becomes 502; a backend's
    // own error status passes through below.
    if (!answer) {
        res.status = 502;
        return;
    }
    res.status = answer->status;
    for (const char* name : {"Location", "Allow"}) {
        if (answer->has_header(name)) res.set_header(name, answer->get_header_value(name));
    }
    res.set_content(answer->body, answer->get_header_value("Content-Type"));
}

}  // namespace testkit
