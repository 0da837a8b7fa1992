#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace vserver {

struct OtpDeliveryOptions {
    std::string logFile;  // a line "OTP for NUMBER: CODE" per code, the file kept at 0600
    std::string command;  // run by /bin/sh with the number as $1, the code on standard input
    std::chrono::milliseconds commandTimeout{10000};
};

// Where one-time passwords go: never to the server's own log, which the journal keeps readable
// by its administrators' groups. The file is written before the request that made the code is
// answered; the command runs on a thread of its own, so a slow SMS gateway holds no request.
class OtpDelivery {
public:
    // Throws std::runtime_error naming the file when it cannot be opened.
    explicit OtpDelivery(OtpDeliveryOptions options);
    ~OtpDelivery();
    OtpDelivery(const OtpDelivery&) = delete;
    OtpDelivery& operator=(const OtpDelivery&) = delete;

    void Deliver(const std::string& number, const std::string& code);
    // For the start-up line: where codes go, or that they go nowhere.
    std::string Describe() const;

    std::uint64_t Delivered() const { return delivered_.load(); }
    std::uint64_t Failed() const { return failed_.load(); }

    // Waits until every queued code has been handed to the command (tests, clean stop).
    void Drain();

private:
    void RunCommands();
    bool RunCommand(const std::string& number, const std::string& code);

    OtpDeliveryOptions options_;
    int logFd_ = -1;
    std::mutex fileLock_;
    std::mutex queueLock_;
    std::condition_variable queueChanged_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool running_ = false;  // a code is being handed to the command
    bool stopping_ = false;
    std::thread worker_;
    std::atomic<std::uint64_t> delivered_{0};
    std::atomic<std::uint64_t> failed_{0};
};

// The last four digits of a number, for log lines that must not hold the whole of it.
std::string MaskedNumber(const std::string& number);

}  // namespace vserver
