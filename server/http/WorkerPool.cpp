/*
 * Runs submitted jobs on a fixed set of threads, taken first in, first out from one queue under
 * one mutex.
 */
#include "server/http/WorkerPool.h"

namespace vserver {

WorkerPool::WorkerPool(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) threads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Submit(std::function<void()> job) {
    {
        std::lock_guard guard(lock);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

void WorkerPool::Stop() {
    {
        std::lock_guard guard(lock);
        // A second call returns here, so no thread is joined twice.
        if (stopping) return;
        stopping = true;
    }
    wake.notify_all();
    for (auto& t : threads) t.join();
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock guard(lock);
            wake.wait(guard, [this] { return stopping || !jobs.empty(); });
            // Testing the queue rather than `stopping` lets queued jobs finish.
            if (jobs.empty()) return;  // stopping, nothing left
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs unlocked, so a job may itself call Submit.
        job();
    }
}

}  // namespace vserver
