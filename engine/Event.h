#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// Names one listener of an Event; Disconnect() removes it (safe after the event is gone).
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::EventStateBase> s, uint64_t i) : state(std::move(s)), id(i) {}
    void Disconnect() {
        if (auto s = state.lock()) s->Remove(id);
        state.reset();
    }
    bool Connected() const { return !state.expired(); }

private:
    std::weak_ptr<detail::EventStateBase> state;
    uint64_t id = 0;
};

// Disconnects when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : connection(std::move(c)) {}  // NOLINT: adopting is the point
    ScopedConnection(ScopedConnection&& o) noexcept : connection(std::exchange(o.connection, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            connection.Disconnect();
            connection = std::exchange(o.connection, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection.Disconnect(); }
    void Disconnect() { connection.Disconnect(); }

private:
    Connection connection;
};

// A listener list. Listeners run in the order they were added. A listener may add or remove
// listeners while the event runs: removed ones do not run, added ones run from the next Invoke.
// Copying an event copies no listeners (a template copy must not call back into the original).
template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : state(std::make_shared<State>()) {}
    Event(const Event&) : state(std::make_shared<State>()) {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&& o) noexcept : state(std::exchange(o.state, std::make_shared<State>())) {}
    Event& operator=(Event&& o) noexcept {
        if (this != &o) state = std::exchange(o.state, std::make_shared<State>());
        return *this;
    }

    Connection operator+=(Listener fn) {
        auto slot = std::make_shared<Slot>(Slot{++state->nextId, std::move(fn), true});
        state->slots.push_back(slot);
        return Connection(state, slot->id);
    }
    void operator-=(Connection& c) { c.Disconnect(); }
    void AddListener(Listener fn) { *this += std::move(fn); }

    void Invoke(Args... args) const {
        if (state->slots.empty()) return;
        std::shared_ptr<State> keep = state;  // a listener may destroy the event's owner
        auto slots = keep->slots;
        for (auto& s : slots) {
            if (s->connected && s->fn) s->fn(args...);
        }
    }
    void Clear() {
        for (auto& s : state->slots) s->connected = false;
        state->slots.clear();
        state->removed = 0;
    }
    size_t Count() const { return state->slots.size() - state->removed; }

private:
    struct Slot {
        uint64_t id;
        Listener fn;
        bool connected;
    };
    struct State : detail::EventStateBase {
        // In the order added, so by rising id; removed slots stay until they are half the list.
        std::vector<std::shared_ptr<Slot>> slots;
        size_t removed = 0;
        uint64_t nextId = 0;
        // Thousands of labels each leave an event when a list is rebuilt: a search by id and a
        // rare compaction keep that linear instead of quadratic.
        void Remove(uint64_t id) override {
            auto it = std::lower_bound(slots.begin(), slots.end(), id,
                                       [](const std::shared_ptr<Slot>& s, uint64_t wanted) { return s->id < wanted; });
            if (it == slots.end() || (*it)->id != id || !(*it)->connected) return;
            // The listener may be the one running: it is skipped from now on, not destroyed here.
            (*it)->connected = false;
            if (++removed * 2 > slots.size()) {
                std::erase_if(slots, [](const std::shared_ptr<Slot>& s) { return !s->connected; });
                removed = 0;
            }
        }
    };
    std::shared_ptr<State> state;
};

}  // namespace engine
