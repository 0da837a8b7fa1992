#pragma once

// A game server stand-in on loopback: each path answers from a script (a sequence of answers,
// the last one repeating), every request is recorded, unknown paths get 404. It stops when it
// goes out of scope.

#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

struct ScriptedAnswer {
  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};  // real time before the answer goes
  std::string contentType = "application/json";
};

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string authorization;
};

class ScriptedServer {
 public:
  ScriptedServer() {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      ScriptedAnswer answer{404, R"({"Status":"NotFound"})"};
      {
        std::lock_guard lock(mutex);
        received.push_back({request.method, request.path, request.body, request.get_header_value("Authorization")});
        auto it = script.find(request.path);
        if (it != script.end()) {
          answer = Next(it->second);
        } else {
          for (auto& [prefix, answers] : prefixScript) {
            if (request.path.rfind(prefix, 0) == 0) {
              answer = Next(answers);
              break;
            }
          }
        }
      }
      // Held back outside the lock, so that other paths answer meanwhile.
      if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
      response.status = answer.status;
      response.set_content(answer.body, answer.contentType);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // Bound already, so connections queue until the loop runs; wait for it so stop() is safe.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~ScriptedServer() {
    server.stop();
    thread.join();
  }

  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::string BaseUrl() const { return Url(); }

  // Every request to path gets this answer from now on.
  void Answer(const std::string& path, std::string body, int status = 200,
              std::string contentType = "application/json") {
    std::lock_guard lock(mutex);
    script[path] = {ScriptedAnswer{status, std::move(body), {}, std::move(contentType)}};
  }
  // The requests to path get these answers in turn; the last one repeats.
  void AnswerInTurn(const std::string& path, std::vector<ScriptedAnswer> answers) {
    std::lock_guard lock(mutex);
    script[path] = std::deque<ScriptedAnswer>(answers.begin(), answers.end());
  }
  // Paths beginning with prefix (a path value follows).
  void AnswerPrefix(const std::string& prefix, std::string body, int status = 200) {
    std::lock_guard lock(mutex);
    prefixScript[prefix] = {ScriptedAnswer{status, std::move(body)}};
  }

  std::vector<ReceivedRequest> Requests() const {
    std::lock_guard lock(mutex);
    return received;
  }
  int CountOf(const std::string& path) const {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& r : received) n += r.path == path ? 1 : 0;
    return n;
  }
  // The body of the last request to path ("" when none).
  std::string LastBody(const std::string& path) const {
    std::lock_guard lock(mutex);
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
      if (it->path == path) return it->body;
    }
    return {};
  }

 private:
  static ScriptedAnswer Next(std::deque<ScriptedAnswer>& answers) {
    const ScriptedAnswer answer = answers.front();
    if (answers.size() > 1) answers.pop_front();
    return answer;
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::map<std::string, std::deque<ScriptedAnswer>> script;
  std::map<std::string, std::deque<ScriptedAnswer>> prefixScript;
  std::vector<ReceivedRequest> received;
};

}  // namespace testkit
