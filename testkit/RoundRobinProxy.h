#pragma once

// An HTTP load balancer for tests: every request goes to the next of its backends in turn, so
// no two requests in a row reach the same one.

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

class RoundRobinProxy {
public:
    explicit RoundRobinProxy(std::vector<std::string> backendUrls);
    ~RoundRobinProxy();
    RoundRobinProxy(const RoundRobinProxy&) = delete;
    RoundRobinProxy& operator=(const RoundRobinProxy&) = delete;
    const std::string& Url() const { return url; }

private:
    void Forward(const httplib::Request& req, const std::string& body, httplib::Response& res);

    std::vector<std::string> backends;
    std::atomic<unsigned> next{0};
    httplib::Server server;
    std::thread thread;
    std::string url;
};

}  // namespace testkit
