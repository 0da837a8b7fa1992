#pragma once

// A game server stand-in on 127.0.0.1: each path answers from a script (a sequence of answers,
// the last one repeating), other paths get the fallback (404 unless set), and every request is
// recorded byte for byte. Real sockets, so the client's real HTTP stack runs. It stops when it
// goes out of scope.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testkit {

struct ScriptedAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::chrono::milliseconds delay{0};  // real time before the answer goes
    // Held back until this many requests are being served together (or five seconds pass):
    // proof that the client sent them all at once.
    std::size_t holdUntilInFlight = 0;
};

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string authorization;

    bool HasHeader(const std::string& name) const {
        return std::any_of(headers.begin(), headers.end(),
                           [&](const auto& h) { return strcasecmp(h.first.c_str(), name.c_str()) == 0; });
    }
    // The value of the header, or "" when it was not sent.
    std::string Header(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
        }
        return {};
    }
};

class ScriptedServer {
public:
    using Reply = ScriptedAnswer;

    ScriptedServer() {
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            ScriptedAnswer answer;
            {
                std::unique_lock lock(mutex);
                ReceivedRequest received{
                    request.method, request.path, {}, request.body, request.get_header_value("Authorization")};
                for (const auto& [key, value] : request.headers) received.headers.emplace_back(key, value);
                requests.push_back(std::move(received));
                answer = Find(request.path);
                ++inFlight;
                maxInFlight = std::max(maxInFlight, inFlight);
                inFlightChanged.notify_all();
                if (answer.holdUntilInFlight > 0) {
                    inFlightChanged.wait_for(lock, std::chrono::seconds(5),
                                             [&] { return maxInFlight >= answer.holdUntilInFlight; });
                }
            }
            // Held back outside the lock, so that other paths answer meanwhile.
            if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
            response.status = answer.status;
            response.set_content(answer.body, answer.contentType);
            std::lock_guard lock(mutex);
            --inFlight;
        };
        server.Get(".*", handler);
        server.Post(".*", handler);
        // As the game server does: a small answer must not wait out the client's delayed ACK.
        server.set_tcp_nodelay(true);
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) throw std::runtime_error("scripted server: cannot bind 127.0.0.1");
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
        Answer(path, ScriptedAnswer{status, std::move(body), std::move(contentType)});
    }
    void Answer(const std::string& path, ScriptedAnswer answer) {
        std::lock_guard lock(mutex);
        script[path] = {std::move(answer)};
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
    // Every path answers this, the scripts of single paths forgotten.
    void AnswerAll(ScriptedAnswer answer) {
        std::lock_guard lock(mutex);
        fallback = std::move(answer);
        script.clear();
        prefixScript.clear();
    }

    std::vector<ReceivedRequest> Requests() const {
        std::lock_guard lock(mutex);
        return requests;
    }
    std::size_t RequestCount() const {
        std::lock_guard lock(mutex);
        return requests.size();
    }
    // The latest request to `path` (an empty one when there was none).
    ReceivedRequest Last(const std::string& path) const {
        std::lock_guard lock(mutex);
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->path == path) return *it;
        }
        return {};
    }

    int CountOf(const std::string& path) const {
        std::lock_guard lock(mutex);
        return static_cast<int>(
            std::count_if(requests.begin(), requests.end(), [&](const ReceivedRequest& r) { return r.path == path; }));
    }
    // The body of the last request to path ("" when none).
    std::string LastBody(const std::string& path) const {
        std::lock_guard lock(mutex);
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->path == path) return it->body;
        }
        return {};
    }
    // The most requests that were being served at the same moment.
    std::size_t MaxInFlight() const {
        std::lock_guard lock(mutex);
        return maxInFlight;
    }
    // Forgets the requests so far.
    void Clear() {
        std::lock_guard lock(mutex);
        requests.clear();
        maxInFlight = inFlight;
    }

    // An address on loopback where nothing listens: a connection failure.
    static std::string UnreachableUrl() {
        // Take a free port from the kernel and let it go: nobody listens there.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            if (fd >= 0) ::close(fd);
            throw std::runtime_error("cannot find a free loopback port");
        }
        const int freePort = ntohs(addr.sin_port);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(freePort);
    }

private:
    // Under the lock: the answer for path, taken from its script.
    ScriptedAnswer Find(const std::string& path) {
        auto it = script.find(path);
        if (it != script.end()) return Next(it->second);
        for (auto& [prefix, answers] : prefixScript) {
            if (path.rfind(prefix, 0) == 0) return Next(answers);
        }
        return fallback;
    }
    static ScriptedAnswer Next(std::deque<ScriptedAnswer>& answers) {
        const ScriptedAnswer answer = answers.front();
        if (answers.size() > 1) answers.pop_front();
        return answer;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable inFlightChanged;
    std::size_t inFlight = 0;
    std::size_t maxInFlight = 0;
    ScriptedAnswer fallback{404, R"({"Status":"NotFound"})"};
    std::map<std::string, std::deque<ScriptedAnswer>> script;
    std::map<std::string, std::deque<ScriptedAnswer>> prefixScript;
    std::vector<ReceivedRequest> requests;
};

}  // namespace testkit
