#pragma once

// Asio's headers use std::exchange without including <utility> (Boost 1.74, C++20).
#include <utility>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace vserver {

// A few event-loop threads, each with a loop of its own: a connection lives on one of them
// from its accept to its close, so what a connection holds needs no lock.
class EventLoops {
public:
    explicit EventLoops(std::size_t count);
    ~EventLoops();
    EventLoops(const EventLoops&) = delete;
    EventLoops& operator=(const EventLoops&) = delete;

    boost::asio::io_context& At(std::size_t index) { return *loops[index % loops.size()]->context; }
    // The loops in turn, for the next connection.
    boost::asio::io_context& Next() { return At(next.fetch_add(1, std::memory_order_relaxed)); }
    std::size_t Count() const { return loops.size(); }

    void Start();
    // Ends every loop and joins its thread. Idempotent.
    void Stop();

private:
    struct Loop {
        std::unique_ptr<boost::asio::io_context> context;
        std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
        std::thread thread;
    };
    std::vector<std::unique_ptr<Loop>> loops;
    std::atomic<std::size_t> next{0};
};

}  // namespace vserver
