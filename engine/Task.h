#pragma once

// Timed tasks: lazy C++20 coroutines run by the frame loop.
//
//   Task Blink(GameObject* o) {
//     co_await Wait(0.5);          // resumes at the first frame at or after 0.5 s from now
//     o->SetActive(false);
//     HttpResponse r = co_await services.http->Send(req);  // any standard awaitable
//     co_await Other();            // a child task; it dies with its parent
//   }
//   auto done = [state] { return state->done; };
//   co_await WaitUntil(done);      // a lambda that owns captures is named first (see below)
//   TaskHandle h = StartTask(Blink(panel));   // runs at once until its first wait
//
// A task belongs to the behaviour that started it. Stopping it, destroying its owner or reloading
// the screen destroys its coroutine frames (and so the awaiters suspended inside them) without
// resuming it. A task stopped while it runs stops at its next wait.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;
class TaskScheduler;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until, External };

// The state of one started task: its root frame and what its innermost frame waits for.
struct TaskRecord {
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    int64_t suspendFrame = 0;  // frame in which the current wait began
    int64_t eofFrame = 0;      // frame whose end-of-frame phase resumes an EndOfFrame wait
    std::function<bool()> until;
    Behaviour* owner = nullptr;
    TaskScheduler* scheduler = nullptr;
    std::string name;
    std::exception_ptr error;
    int externalWaits = 0;
    bool running = false;    // its code is executing now; frames must not be destroyed
    bool finished = false;   // the root frame reached its end
    bool cancelled = false;  // stopped; frames are destroyed as soon as it is not running

    TaskRecord() = default;
    TaskRecord(const TaskRecord&) = delete;
    TaskRecord& operator=(const TaskRecord&) = delete;
    ~TaskRecord();
    void DestroyFrames();
};

namespace detail {
// Marks the engine's own awaitables, which talk to the task record directly.
struct EngineAwaitable {};

// g++ 12 builds an aggregate-initialised temporary inside a co_await operand (a lambda is one:
// its captures are its members) with each member's initialiser as a temporary of its own, copies
// that bitwise into the object and destroys both. A captured shared_ptr or string is thus released
// once too often, while the awaiter still uses it. The awaiter never owns the duplicate, so nothing it does
// can undo that: such operands are refused where the engine can see them. Name the lambda or the
// awaitable first (`auto done = [p] {...}; co_await WaitUntil(done);`). The engine cannot see
// arguments of a call inside the operand (`co_await Child([p] {...})`,
// `co_await http.Send(HttpRequest{...})`): name those too.
template <class A>
concept TemporaryWithOwningMembers = !std::is_lvalue_reference_v<A> && std::is_aggregate_v<std::remove_cvref_t<A>> &&
                                     !std::is_trivially_destructible_v<std::remove_cvref_t<A>>;
// A WaitUntil built in the operand from a temporary predicate that owns something.
template <class A>
concept WaitOnOwningTemporary = !std::is_lvalue_reference_v<A> && requires {
    requires std::remove_cvref_t<A>::predicateFromOwningTemporary;
};
template <class A>
concept DoubleDestroyedOperand = TemporaryWithOwningMembers<A> || WaitOnOwningTemporary<A>;

template <class A>
concept HasAwaitMembers = requires(A& a) {
    a.await_ready();
    a.await_resume();
};
template <class A>
concept HasMemberCoAwait = requires(A&& a) {
    std::forward<A>(a).operator co_await();
};
template <class A>
concept HasFreeCoAwait = requires(A&& a) {
    operator co_await(std::forward<A>(a));
};
}  // namespace detail

class Task;
// Awaits a child task: starts it, and resumes the parent when it ends. The child's frame is held
// here, inside the parent's frame, so it dies with its parent.
struct TaskAwaiter;

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Wraps a foreign awaitable so that the scheduler knows the task waits on something outside
    // the frame loop (settle uses this). Forwards every call unchanged.
    template <class Inner>
    struct ExternalAwaiter {
        Inner inner;
        TaskRecord* record;
        bool suspended = false;

        bool await_ready() { return inner.await_ready(); }
        template <class P>
        auto await_suspend(std::coroutine_handle<P> h) {
            if (record) {
                record->wait = WaitKind::External;
                record->leaf = h;
                record->running = false;
                ++record->externalWaits;
            }
            suspended = true;
            using R = decltype(inner.await_suspend(h));
            if constexpr (std::is_void_v<R>) {
                inner.await_suspend(h);
            } else {
                return inner.await_suspend(h);
            }
        }
        decltype(auto) await_resume() {
            if (record) {
                record->running = true;
                record->wait = WaitKind::None;
                if (suspended) --record->externalWaits;
            }
            return inner.await_resume();
        }
    };

    struct promise_type {
        TaskRecord* record = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Refused: g++ 12 would free what the operand's temporaries own twice (see above).
        template <class A>
        requires detail::DoubleDestroyedOperand<A>
        void await_transform(A&& a) = delete;

        template <class A>
        requires(!detail::DoubleDestroyedOperand<A>) decltype(auto) await_transform(A&& a) {
            using D = std::remove_cvref_t<A>;
            if constexpr (std::is_base_of_v<detail::EngineAwaitable, D>) {
                return std::forward<A>(a);
            } else if constexpr (std::is_same_v<D, Task>) {
                return TaskAwaiter{std::move(a)};
            } else if constexpr (detail::HasAwaitMembers<D>) {
                return ExternalAwaiter<A&&>{std::forward<A>(a), record};
            } else if constexpr (detail::HasMemberCoAwait<A>) {
                using Aw = decltype(std::forward<A>(a).operator co_await());
                return ExternalAwaiter<Aw>{std::forward<A>(a).operator co_await(), record};
            } else {
                static_assert(detail::HasFreeCoAwait<A>, "co_await needs an awaitable");
                using Aw = decltype(operator co_await(std::forward<A>(a)));
                return ExternalAwaiter<Aw>{operator co_await(std::forward<A>(a)), record};
            }
        }
    };

    Task() = default;
    explicit Task(Handle h) : handle(h) {}
    Task(Task&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }
    // Gives the frame to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }

private:
    friend struct TaskAwaiter;
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

struct TaskAwaiter {
    Task child;
    bool await_ready() const noexcept { return !child.handle || child.handle.done(); }
    std::coroutine_handle<> await_suspend(Task::Handle parent) noexcept;
    void await_resume();
};

// Resumes at the first frame whose time is at or after now + seconds (never in the same frame).
struct Wait : detail::EngineAwaitable {
    double seconds;
    explicit Wait(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

// Resumes in the timed-task phase of the next frame.
struct NextFrame : detail::EngineAwaitable {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

// Resumes in this frame's end-of-frame phase (the next frame's, once that phase has begun).
struct EndOfFrame : detail::EngineAwaitable {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

namespace detail {
struct UntilAwaiter : EngineAwaitable {
    std::function<bool()> predicate;
    explicit UntilAwaiter(std::function<bool()> p) : predicate(std::move(p)) {}
    // Each step hands the predicate on (dropped once it holds, moved into the task record on
    // suspend), so the awaiter owns nothing by the time the operand's temporaries go.
    bool await_ready();
    bool await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the first timed-task phase in which the predicate holds; no wait when it holds now.
// The flag records that the predicate was a temporary owning something (a lambda capturing a
// shared_ptr): such a wait must be named before it is awaited (see DoubleDestroyedOperand).
template <bool OwningTemporary = false>
struct WaitUntil : detail::UntilAwaiter {
    static constexpr bool predicateFromOwningTemporary = OwningTemporary;
    template <class F>
    requires std::is_constructible_v<std::function<bool()>, F &&> explicit WaitUntil(F&& p)
        : detail::UntilAwaiter(std::function<bool()>(std::forward<F>(p))) {}
};
template <class F>
WaitUntil(F&&)
    -> WaitUntil<!std::is_lvalue_reference_v<F> && !std::is_trivially_destructible_v<std::remove_cvref_t<F>>>;

// Refers to a started task without keeping it alive.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskRecord> r) : record(std::move(r)) {}
    bool Running() const;
    // Stops the task: it never resumes. Safe on an empty or finished handle.
    void Stop();
    explicit operator bool() const { return Running(); }

private:
    std::weak_ptr<TaskRecord> record;
};

// Runs every started task of one engine. Tasks run in the order they were started.
class TaskScheduler {
public:
    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;
    ~TaskScheduler();

    // Runs the task at once until its first wait. An empty task gives an empty handle.
    TaskHandle Start(Task task, Behaviour* owner, std::string name = {});
    void Cancel(TaskRecord& record);
    void CancelOwner(const Behaviour* owner);
    void CancelAll();

    // Frame phases.
    void SetFrame(int64_t frame, double now) {
        currentFrame = frame;
        currentTime = now;
    }
    void RunDue();
    void RunEndOfFrame();
    void Sweep();

    int64_t Frame() const { return currentFrame; }
    double Now() const { return currentTime; }
    int64_t EndOfFrameTarget() const { return eofStartedFrame >= currentFrame ? currentFrame + 1 : currentFrame; }
    size_t Count() const;
    size_t CountOwnedBy(const Behaviour* owner) const;
    // True while any task waits on an awaitable from outside the frame loop (an HTTP answer).
    bool AnyWaitingExternal() const;
    // Called when a task fails with an exception; defaults to standard error.
    std::function<void(const std::string&)> onError;

private:
    void Resume(const std::shared_ptr<TaskRecord>& record);
    void Report(TaskRecord& record, const std::string& what);
    void CheckFinished(TaskRecord& record);
    std::vector<std::shared_ptr<TaskRecord>> records;
    int64_t currentFrame = 0;
    double currentTime = 0;
    int64_t eofStartedFrame = 0;
};

}  // namespace engine
