#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace api {

// What one request carried, byte for byte.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    bool HasHeader(const std::string& name) const;
    // The value of the header, or "" when it was not sent.
    std::string Header(const std::string& name) const;
};

// A game server stand-in on 127.0.0.1: answers every request from a script
// and records what arrived. Real sockets, so the client's real HTTP stack runs.
class RecordingServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        // Held back this long, so that several calls can be in flight at once.
        std::chrono::milliseconds delay{0};
        // Held back until this many requests are being served together
        // (or five seconds pass): proof that the client sent them all at once.
        std::size_t holdUntilInFlight = 0;
    };

    RecordingServer();
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    std::string BaseUrl() const;

    // The answer to requests whose path has no reply of its own.
    void AnswerAll(Reply reply);
    void Answer(const std::string& path, Reply reply);

    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount() const;
    // The most requests that were being served at the same moment.
    std::size_t MaxInFlight() const;
    void Clear();

    // An address on loopback where nothing listens: a connection failure.
    static std::string UnreachableUrl();

private:
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int port = 0;
    mutable std::mutex mutex;
    Reply fallback;
    std::map<std::string, Reply> replies;
    std::vector<RecordedRequest> requests;
    std::condition_variable inFlightChanged;
    std::size_t inFlight = 0;
    std::size_t maxInFlight = 0;
};

}  // namespace api
