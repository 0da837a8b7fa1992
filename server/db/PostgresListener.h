#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace vserver {

// Hears a PostgreSQL notification channel on a connection of its own (LISTEN) and calls back
// for each notification, from its own thread; a lost connection is opened again.
class PostgresListener {
public:
    PostgresListener(const std::string& address, const std::string& channel, std::function<void()> notified);
    ~PostgresListener();
    PostgresListener(const PostgresListener&) = delete;
    PostgresListener& operator=(const PostgresListener&) = delete;

private:
    void Listen();

    std::string address;
    std::string channel;
    std::function<void()> notified;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

}  // namespace vserver
