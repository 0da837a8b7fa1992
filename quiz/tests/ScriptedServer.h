#pragma once

// A game server stand-in on loopback for controller tests: each path answers with a scripted
// status and body, and every request is recorded. It stops when it goes out of scope.

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ScriptedAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string authorization;
};

class ScriptedServer {
 public:
  ScriptedServer() {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      requests_.push_back(
          {request.method, request.path, request.body, request.get_header_value("Authorization")});
      auto it = answers_.find(request.path);
      if (it == answers_.end()) {
        response.status = 404;
        return;
      }
      response.status = it->second.status;
      response.set_content(it->second.body, it->second.contentType);
    };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Bound already, so connections queue until the loop runs; wait for it so stop() is safe.
    while (!server_.is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  ~ScriptedServer() {
    server_.stop();
    thread_.join();
  }

  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void Answer(const std::string& path, std::string body, int status = 200,
              std::string contentType = "application/json") {
    std::lock_guard lock(mutex_);
    answers_[path] = {status, std::move(body), std::move(contentType)};
  }

  std::vector<RecordedRequest> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // The latest request to `path` (an empty one when there was none).
  RecordedRequest Last(const std::string& path) const {
    std::lock_guard lock(mutex_);
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
      if (it->path == path) return *it;
    }
    return {};
  }

  int CountOf(const std::string& path) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& request : requests_) {
      count += request.path == path ? 1 : 0;
    }
    return count;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, ScriptedAnswer> answers_;
  std::vector<RecordedRequest> requests_;
};
