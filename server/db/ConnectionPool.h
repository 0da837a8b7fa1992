/*
 * Lends database connections to threads and takes them back by scope. Take blocks until one is
 * idle and wraps it in a Lease, whose destructor returns it and wakes one waiter. The pool must
 * outlive its leases, and at least one connection must be added before Take can return.
 */
#pragma once

#include "server/db/Database.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace vserver {

// Connections that requests borrow one at a time; a request waits while all are lent.
class ConnectionPool {
public:
    class Lease {
    public:
        Lease(ConnectionPool& owner, std::unique_ptr<Database> connection) : pool(&owner), db(std::move(connection)) {}
        ~Lease() {
            if (db) pool->Give(std::move(db));
        }
        // Moving empties the source's db, so only the final holder gives the connection back.
        Lease(Lease&& other) noexcept = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        Database& operator*() const { return *db; }

    private:
        ConnectionPool* pool;
        std::unique_ptr<Database> db;
    };

    void Add(std::unique_ptr<Database> db) { Give(std::move(db)); }

    Lease Take() {
        std::unique_lock guard(lock);
        freed.wait(guard, [this] { return !idle.empty(); });
        // The connection returned last is lent first.
        std::unique_ptr<Database> db = std::move(idle.back());
        idle.pop_back();
        return Lease(*this, std::move(db));
    }

private:
    void Give(std::unique_ptr<Database> db) {
        {
            std::lock_guard guard(lock);
            idle.push_back(std::move(db));
        }
        freed.notify_one();
    }

    std::mutex lock;
    std::condition_variable freed;
    std::vector<std::unique_ptr<Database>> idle;
};

}  // namespace vserver
