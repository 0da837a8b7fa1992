/*
 * Runs each io_context on a thread of its own from Start to Stop, and keeps that thread going when
 * a handler throws.
 */
#include "server/http/EventLoops.h"

#include "server/http/ServerLog.h"

#include <string>

namespace vserver {

EventLoops::EventLoops(std::size_t count) {
    // A count of 0 still makes one loop, since At divides by the number of loops.
    for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i) {
        auto loop = std::make_unique<Loop>();
        loop->context = std::make_unique<boost::asio::io_context>(1);
        // Without this guard run() would return as soon as nothing was pending, ending the thread
        // before a connection came.
        loop->work = std::make_unique<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>(
            loop->context->get_executor());
        loops.push_back(std::move(loop));
    }
}

EventLoops::~EventLoops() { Stop(); }

void EventLoops::Start() {
    for (auto& loop : loops) {
        if (loop->thread.joinable()) continue;
        loop->thread = std::thread([context = loop->context.get()] {
            for (;;) {
                try {
                    context->run();
                    return;
                } catch (const std::exception& e) {
                    // One connection's fault must not end every other connection of the loop.
                    Log(LogPriority::Error, std::string("event loop: ") + e.what());
                }
            }
        });
    }
}

void EventLoops::Stop() {
    for (auto& loop : loops) {
        loop->work.reset();
        loop->context->stop();
    }
    // Joins wait until every loop has been told to stop, so the loops wind down together.
    for (auto& loop : loops) {
        if (loop->thread.joinable()) loop->thread.join();
    }
}

}  // namespace vserver
