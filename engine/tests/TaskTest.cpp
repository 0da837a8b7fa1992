/*
 * Checks tasks, which are coroutines started on a Behaviour: when each kind of wait resumes, in
 * what order within a frame, and when the coroutine frame is freed. StartTask runs the body at
 * once up to its first real wait, and stepping the screen resumes it later. A task ends by
 * finishing, by Stop, by an exception, or with its owner or screen. Guard, shared_ptr counts and
 * the scheduler's Count show whether anything was left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/tests/TestScreen.h"

namespace engine {
namespace {

using test::TestScreen;

// Counts live instances: a frame that was destroyed without resuming leaves none behind.
struct Guard {
    // Shared by the tests here, so a frame leaked by one would upset the counts of the next.
    static inline int alive = 0;
    Guard() { ++alive; }
    Guard(const Guard&) = delete;
    ~Guard() { --alive; }
};

struct Runner : Behaviour {};

Runner* AddRunner(TestScreen& t, const char* name = "runner") {
    return t.Root().CreateChild(name)->AddComponent<Runner>();
}

Task WaitThenMark(double seconds, int64_t* resumedAt) {
    co_await Wait(seconds);
    *resumedAt = Time::frameCount;
}

// resumeFrame counts from the screen's creation: starting after 10 frames and waiting 0.5 s at 60
// frames a second gives 10 + 30 = 40.
struct WaitCase {
    int startFrame;  // frames run before the task starts
    double seconds;
    int64_t resumeFrame;
};

class WaitTiming : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTiming, ResumesAtTheFirstFrameAtOrAfterTheTime) {
    const WaitCase c = GetParam();
    TestScreen t;
    Runner* r = AddRunner(t);
    t.Step(c.startFrame);
    int64_t resumedAt = -1;
    r->StartTask(WaitThenMark(c.seconds, &resumedAt));
    // Stops one frame short: 29 steps for a start at 10 and a resume at 40. For the zero wait it
    // is 0 steps, so the check below shows that StartTask did not run on past the wait.
    t.Step(static_cast<int>(c.resumeFrame - c.startFrame) - 1);
    EXPECT_EQ(resumedAt, -1) << "resumed early";
    t.Step(1);
    EXPECT_EQ(resumedAt, c.resumeFrame);
}

INSTANTIATE_TEST_SUITE_P(Table, WaitTiming,
                         ::testing::Values(WaitCase{0, 0.5, 30},   // exactly on a frame
                                           WaitCase{0, 0.51, 31},  // between frames: the next one
                                           WaitCase{0, 0.0, 1},    // never in the same frame
                                           WaitCase{0, 1.0 / 60, 1},
                                           WaitCase{10, 0.5, 40},  // counted from when it started
                                           WaitCase{600, 2.0, 720}));

TEST(Task, NextFrameAndEndOfFrameKeepTheFrameOrder) {
    TestScreen t;
    std::vector<std::string> order;
    struct Orderer : Behaviour {
        std::vector<std::string>* order = nullptr;
        void Update() override { order->push_back("update" + std::to_string(Time::frameCount)); }
    };
    auto* o = t.Root().CreateChild("o")->AddComponent<Orderer>();
    o->order = &order;
    // The lambda takes its state as parameters, which are copied into the coroutine frame;
    // captures would stay in the lambda object and die with it.
    auto body = [](std::vector<std::string>* out) -> Task {
        co_await NextFrame();
        out->push_back("next" + std::to_string(Time::frameCount));
        co_await EndOfFrame();
        out->push_back("eof" + std::to_string(Time::frameCount));
        co_await EndOfFrame();  // awaited inside the end-of-frame phase: the next frame's
        out->push_back("eof" + std::to_string(Time::frameCount));
    };
    t.Step(1);
    o->StartTask(body(&order));
    t.Step(2);
    // Started after frame 1, the task resumes in frame 2 behind that frame's Update. The first
    // EndOfFrame is still ahead in frame 2; the second is asked for during that phase and so waits
    // for frame 3.
    EXPECT_EQ(order, (std::vector<std::string>{"update1", "update2", "next2", "eof2", "update3", "eof3"}));
}

TEST(Task, WaitUntilResumesInTheFirstFrameThePredicateHolds) {
    TestScreen t;
    Runner* r = AddRunner(t);
    bool flag = false;
    int64_t at = -1;
    auto body = [](bool* f, int64_t* out) -> Task {
        co_await WaitUntil([f] { return *f; });
        *out = Time::frameCount;
    };
    r->StartTask(body(&flag, &at));
    t.Step(5);
    EXPECT_EQ(at, -1);
    flag = true;
    t.Step(1);
    EXPECT_EQ(at, 6);
}

// g++ 12 destroys the members of an aggregate temporary in a co_await operand twice (a lambda's
// captures too), so such operands are refused where the task can see them.
template <class A>
concept Awaitable = requires(Task::promise_type& p, A&& a) {
    // A plain type is passed on as a temporary and a type with & as a named object, so the asserts
    // below can test both forms of an operand.
    p.await_transform(std::forward<A>(a));
};

// An aggregate with a member whose destructor does real work: the kind that is refused as a
// temporary.
struct OwningAggregate {
    std::string text;
    bool await_ready() const { return true; }
    void await_suspend(std::coroutine_handle<>) {}
    void await_resume() const {}
};
// An aggregate too, but destroying a raw pointer does nothing, so it is accepted even as a
// temporary.
struct PlainAggregate {
    int* value;
    bool await_ready() const { return true; }
    void await_suspend(std::coroutine_handle<>) {}
    void await_resume() const {}
};
using OwningWait = decltype(WaitUntil([s = std::shared_ptr<int>()] { return s != nullptr; }));
using RawWait = decltype(WaitUntil([p = static_cast<int*>(nullptr)] { return p != nullptr; }));
using NamedPredicateWait = decltype(WaitUntil(std::declval<std::function<bool()>&>()));

static_assert(!Awaitable<OwningWait>, "a lambda owning its captures, built in the operand");
static_assert(!Awaitable<decltype(WaitUntil(std::function<bool()>()))>, "a temporary std::function");
static_assert(Awaitable<OwningWait&>, "the same wait, named first");
static_assert(Awaitable<RawWait>, "captures that own nothing");
// The same std::function is refused as a temporary and accepted by name, so WaitUntil's type must
// record how its predicate was passed.
static_assert(Awaitable<NamedPredicateWait>, "a named predicate copied into the wait");
static_assert(!Awaitable<OwningAggregate>, "a foreign aggregate owning a string");
static_assert(Awaitable<OwningAggregate&> && Awaitable<PlainAggregate>);
static_assert(Awaitable<Task> && Awaitable<Wait> && Awaitable<NextFrame> && Awaitable<EndOfFrame>);

// Every accepted way to wait on shared state releases it exactly once: when the wait holds at
// once, when it holds later, and when the task is stopped or its owner destroyed while it waits.
TEST(Task, WaitsOnSharedStateReleaseItExactlyOnce) {
    struct Steps {
        // The shared_ptr is taken by value, so the coroutine frame holds a count of its own until
        // it is destroyed.
        static Task Child(std::shared_ptr<int> s) {
            WaitUntil three([s] { return *s >= 3; });
            co_await three;
        }
        static Task Body(std::shared_ptr<int> s, int* reached) {
            auto now = [s] { return *s >= 0; };
            co_await WaitUntil(now);  // holds at once: no suspension
            WaitUntil named([s] { return *s >= 0; });
            co_await named;
            *reached = 1;
            auto later = [s] { return *s >= 1; };
            co_await WaitUntil(later);
            *reached = 2;
            WaitUntil namedLater([s] { return *s >= 2; });
            co_await namedLater;
            *reached = 3;
            co_await Child(s);
            *reached = 4;
        }
    };
    // 0: runs to the end; else stopped (odd) or its owner destroyed while waiting at that step.
    for (int stopAt : {0, 1, 2, 3}) {
        SCOPED_TRACE("stop at " + std::to_string(stopAt));
        TestScreen t;
        Runner* r = AddRunner(t);
        auto state = std::make_shared<int>(0);
        int reached = 0;
        TaskHandle h = r->StartTask(Steps::Body(state, &reached));
        EXPECT_EQ(reached, 1);
        // Each round checks that the task waits at step v, then raises the state so it moves on to
        // v + 1. With stopAt 2 just v = 1 runs and the task is left waiting at step 2; with 0 all
        // three rounds run and reached ends at 4.
        for (int v = 1; v <= 3 && (stopAt == 0 || v < stopAt); ++v) {
            t.Step(2);
            EXPECT_EQ(reached, v) << "waits while the predicate fails";
            *state = v;
            t.Step(1);
        }
        EXPECT_EQ(reached, stopAt == 0 ? 4 : stopAt);
        // 1 and 3 stop by handle, the latter while Child waits inside Body; 2 goes with its owner,
        // which needs a step for the deferred destroy.
        if (stopAt % 2 == 1) {
            h.Stop();
        } else if (stopAt != 0) {
            t.S().Destroy(r->gameObject);
            t.Step(1);
        }
        EXPECT_FALSE(h.Running());
        // Just the local state still holds the value: a missed release would leave more than 1, a
        // double one less.
        EXPECT_EQ(state.use_count(), 1);
        t.Step(2);
        EXPECT_EQ(reached, stopAt == 0 ? 4 : stopAt) << "never resumes after it was stopped";
    }
}

TEST(Task, StoppedTaskNeverResumesAndItsFrameIsFreed) {
    TestScreen t;
    Runner* r = AddRunner(t);
    bool resumed = false;
    auto body = [](bool* out) -> Task {
        Guard g;
        co_await Wait(0.1);
        *out = true;
    };
    TaskHandle h = r->StartTask(body(&resumed));
    EXPECT_TRUE(h.Running());
    // The body has already run to its wait, so g exists before any frame. Stop then destroys the
    // coroutine frame at once, without a step.
    EXPECT_EQ(Guard::alive, 1);
    h.Stop();
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(Guard::alive, 0);
    t.Step(30);
    EXPECT_FALSE(resumed);
    h.Stop();  // a second stop is harmless
}

TEST(Task, TaskStoppingItselfStopsAtItsNextWait) {
    TestScreen t;
    Runner* r = AddRunner(t);
    int steps = 0;
    // Declared ahead of the task, which gets its address. It is assigned when StartTask returns,
    // before the task reads it after its first NextFrame.
    TaskHandle self;
    auto body = [](int* n, TaskHandle* h) -> Task {
        Guard g;
        co_await NextFrame();
        ++*n;
        h->Stop();
        ++*n;  // still runs: a task is stopped only where it waits
        co_await NextFrame();
        ++*n;
    };
    self = r->StartTask(body(&steps, &self));
    t.Step(3);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Guard::alive, 0);
}

TEST(Task, DestroyedOwnerTakesItsTasksAtTheEndOfTheFrame) {
    TestScreen t;
    Runner* r = AddRunner(t);
    bool resumed = false;
    auto body = [](bool* out) -> Task {
        Guard g;
        co_await Wait(1.0 / 60);
        *out = true;
    };
    r->StartTask(body(&resumed));
    t.S().Destroy(r->gameObject);
    EXPECT_EQ(Guard::alive, 1) << "destroy is deferred";
    t.Step(1);  // the task was due in this frame, before the destroy phase
    EXPECT_TRUE(resumed);
    // r went with its object, so a new owner is needed. Its task is not due for 30 frames, and the
    // destroy phase of the next frame takes it first.
    Runner* r3 = AddRunner(t, "third");
    resumed = false;
    auto later = [](bool* out) -> Task {
        Guard g;
        co_await Wait(0.5);
        *out = true;
    };
    r3->StartTask(later(&resumed));
    t.S().Destroy(r3->gameObject);
    t.Step(1);
    EXPECT_EQ(Guard::alive, 0);
    t.Step(60);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(t.E().Tasks().Count(), 0u);
}

TEST(Task, ReloadCancelsEveryTaskWithoutResumingIt) {
    static int builds = 0;
    builds = 0;
    // Static since the member functions of the local class Starter cannot use automatic locals of
    // the test; set again below so a repeated run starts fresh.
    static bool resumed = false;
    resumed = false;
    struct Starter : Behaviour {
        void Start() override {
            auto body = []() -> Task {
                Guard g;
                co_await Wait(0.5);
                resumed = true;
            };
            StartTask(body());
        }
    };
    TestScreen t([](Screen& s, Services&) {
        ++builds;
        s.Root().CreateChild("starter")->AddComponent<Starter>();
    });
    t.Step(1);
    EXPECT_EQ(Guard::alive, 1);
    t.S().RequestReload();
    t.Step(1);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(t.S().reloads, 1);
    // The old task's frame is freed, and the new Starter is built but gets its Start in the next
    // frame, so the count is 0, not 1.
    EXPECT_EQ(Guard::alive, 0);
    t.Step(1);  // the new screen's Start
    EXPECT_EQ(Guard::alive, 1);
    t.Step(20);
    EXPECT_FALSE(resumed);  // the old task's 0.5 s have passed: it is gone
    t.Step(20);
    EXPECT_TRUE(resumed);  // the new screen's own task
}

// An awaitable from outside the frame loop, as an HTTP client gives: it keeps the handle and
// its owner resumes it later; destroying it cancels the work.
struct FakeTransfer {
    // Set while a task is suspended on the transfer. Whoever resumes it must clear this first, or
    // the awaiter's destructor takes the transfer for cancelled.
    std::coroutine_handle<> waiting;
    bool cancelled = false;
    int answer = 0;
};
struct TransferAwaiter {
    FakeTransfer* transfer;
    // Having a constructor keeps the type from being an aggregate, so it may be built inside a
    // co_await operand.
    explicit TransferAwaiter(FakeTransfer* t) : transfer(t) {}
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> h) { transfer->waiting = h; }
    int await_resume() const { return transfer->answer; }
    // Runs when the co_await expression ends or when the suspended coroutine frame is destroyed; a
    // handle still in place means the second.
    ~TransferAwaiter() {
        if (transfer->waiting) transfer->cancelled = true;
    }
};

TEST(Task, ForeignAwaitableIsResumedByItsOwnerAndCancelledWithTheTask) {
    TestScreen t;
    Runner* r = AddRunner(t);
    FakeTransfer transfer;
    int got = 0;
    auto body = [](FakeTransfer* tr, int* out) -> Task {
        *out = co_await TransferAwaiter{tr};
        co_await NextFrame();
        *out += 1;
    };
    r->StartTask(body(&transfer, &got));
    EXPECT_TRUE(t.E().Tasks().AnyWaitingExternal());
    transfer.answer = 41;
    // Taken out before resuming: resume runs straight on to the NextFrame wait and destroys the
    // awaiter on the way, which must find waiting empty.
    auto h = std::exchange(transfer.waiting, {});
    h.resume();
    EXPECT_EQ(got, 41);
    EXPECT_FALSE(t.E().Tasks().AnyWaitingExternal());
    t.Step(1);
    EXPECT_EQ(got, 42);

    FakeTransfer second;
    TaskHandle th = r->StartTask(body(&second, &got));
    th.Stop();
    EXPECT_TRUE(second.cancelled);

    // Deep inside a child task, cancelled with the owner's object.
    auto parent = [](FakeTransfer* tr, int* out) -> Task {
        // Destroying the parent's frame destroys the child task it awaits, and with it the awaiter
        // in the child's frame.
        auto child = [](FakeTransfer* tr2, int* out2) -> Task { *out2 = co_await TransferAwaiter{tr2}; };
        co_await child(tr, out);
    };
    FakeTransfer third;
    got = 0;
    r->StartTask(parent(&third, &got));
    ASSERT_TRUE(third.waiting);
    t.S().Destroy(r->gameObject);
    t.Step(1);
    EXPECT_TRUE(third.cancelled);
    EXPECT_EQ(t.E().Tasks().Count(), 0u);
    EXPECT_EQ(got, 0);
}

TEST(Task, ChildTaskRunsInsideItsParentAndDiesWithIt) {
    TestScreen t;
    Runner* r = AddRunner(t);
    std::vector<std::string> log;
    struct Steps {
        static Task Child(std::vector<std::string>* out) {
            // Lives in the child's frame, so alive tells whether stopping the parent freed the
            // child.
            Guard g;
            out->push_back("child start");
            co_await Wait(0.5);
            out->push_back("child end");
        }
        static Task Parent(std::vector<std::string>* out) {
            out->push_back("parent start");
            co_await Child(out);
            out->push_back("parent end");
        }
    };
    r->StartTask(Steps::Parent(&log));
    t.Step(30);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));

    log.clear();
    TaskHandle h = r->StartTask(Steps::Parent(&log));
    EXPECT_EQ(Guard::alive, 1);
    h.Stop();
    EXPECT_EQ(Guard::alive, 0);
    t.Step(40);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
}

TEST(Task, ExceptionsReachTheParentOrTheLog) {
    TestScreen t;
    Runner* r = AddRunner(t);
    struct Steps {
        static Task Fails() {
            co_await NextFrame();
            throw std::runtime_error("boom");
        }
        static Task Catches(bool* caught) {
            try {
                co_await Fails();
            } catch (const std::runtime_error&) {
                *caught = true;
            }
        }
    };
    bool caught = false;
    r->StartTask(Steps::Catches(&caught));
    // The name given here appears in the log line. With no parent to catch it, the exception ends
    // the task and does not leave Step.
    r->StartTask(Steps::Fails(), "Fails");
    t.Step(2);
    EXPECT_TRUE(caught);
    EXPECT_TRUE(t.log.Contains("Task Fails failed: boom"));
    EXPECT_EQ(t.E().Tasks().Count(), 0u);
}

TEST(Task, StartIsRefusedOutsideALiveScreen) {
    // Made on its own, without a game object or screen; StartTask then gives back a handle that is
    // not running.
    Runner loose;
    auto body = []() -> Task { co_return; };
    EXPECT_FALSE(loose.StartTask(body()).Running());
}

}  // namespace
}  // namespace engine
