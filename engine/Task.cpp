/*
 * Runs coroutine tasks in step with the frame loop. Start moves a coroutine frame into a shared
 * record and resumes it; each engine wait then writes into that record what it waits for and which
 * innermost frame to resume. RunDue and RunEndOfFrame read the records and resume what is due, so
 * SetFrame must come before them in a frame. Cancelling only sets a flag while a task's code is
 * executing; its frames go once it has suspended, and Sweep drops records that have no frames
 * left.
 */
#include "engine/Task.h"

#include <iostream>

namespace engine {

TaskRecord::~TaskRecord() { DestroyFrames(); }

void TaskRecord::DestroyFrames() {
    // Cleared first: destructors inside the frames may stop this very task again.
    auto r = std::exchange(root, {});
    // Handles do not own frames: leaf may point into a child that dies with the root, so it must
    // not outlive it.
    leaf = {};
    wait = WaitKind::None;
    until = nullptr;
    if (r) r.destroy();
}

std::coroutine_handle<> TaskAwaiter::await_suspend(Task::Handle parent) noexcept {
    auto& p = child.handle.promise();
    p.continuation = parent;
    // A child gets its record only here, so its own waits land on the record of the task that
    // awaits it.
    p.record = parent.promise().record;
    return child.handle;
}

void TaskAwaiter::await_resume() {
    if (child.handle && child.handle.promise().error) {
        std::rethrow_exception(child.handle.promise().error);
    }
}

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A child hands control back to its parent; only a root frame gets past this line to mark the
    // task finished.
    if (p.continuation) return p.continuation;
    if (p.record) {
        p.record->finished = true;
        p.record->running = false;
        p.record->error = p.error;
    }
    return std::noop_coroutine();
}

namespace {
TaskRecord* Suspending(Task::Handle h, WaitKind kind) {
    TaskRecord* r = h.promise().record;
    if (!r || !r->scheduler) return nullptr;
    r->wait = kind;
    r->leaf = h;
    r->running = false;
    r->suspendFrame = r->scheduler->Frame();
    return r;
}
}  // namespace

// Without a scheduler (a frame resumed by hand) the waits do not suspend.
bool Wait::await_suspend(Task::Handle h) {
    TaskRecord* r = Suspending(h, WaitKind::Seconds);
    if (!r) return false;
    r->resumeAt = r->scheduler->Now() + seconds;
    return true;
}

bool NextFrame::await_suspend(Task::Handle h) { return Suspending(h, WaitKind::NextFrame) != nullptr; }

bool EndOfFrame::await_suspend(Task::Handle h) {
    TaskRecord* r = Suspending(h, WaitKind::EndOfFrame);
    if (!r) return false;
    // Awaited in frame 7 before its end-of-frame phase this is 7; once that phase has begun, 8.
    r->eofFrame = r->scheduler->EndOfFrameTarget();
    return true;
}

namespace detail {
bool UntilAwaiter::await_ready() {
    if (predicate && !predicate()) return false;
    predicate = nullptr;
    return true;
}

bool UntilAwaiter::await_suspend(Task::Handle h) {
    TaskRecord* r = Suspending(h, WaitKind::Until);
    if (!r) return false;
    r->until = std::move(predicate);
    return true;
}
}  // namespace detail

bool TaskHandle::Running() const {
    auto r = record.lock();
    return r && r->root && !r->finished && !r->cancelled;
}

void TaskHandle::Stop() {
    auto r = record.lock();
    if (!r) return;
    if (r->scheduler) {
        r->scheduler->Cancel(*r);
    } else {
        r->cancelled = true;
        if (!r->running) r->DestroyFrames();
    }
}

TaskScheduler::~TaskScheduler() {
    CancelAll();
    for (auto& r : records) r->scheduler = nullptr;
    records.clear();
}

TaskHandle TaskScheduler::Start(Task task, Behaviour* owner, std::string name) {
    if (!task.Valid()) return {};
    auto record = std::make_shared<TaskRecord>();
    Task::Handle h = task.Release();
    h.promise().record = record.get();
    record->root = h;
    record->leaf = h;
    record->owner = owner;
    record->scheduler = this;
    record->name = std::move(name);
    record->suspendFrame = currentFrame;
    // Listed before it runs, so that CancelOwner and CancelAll can find it from inside its own
    // first step.
    records.push_back(record);
    Resume(record);
    return TaskHandle(record);
}

void TaskScheduler::Resume(const std::shared_ptr<TaskRecord>& record) {
    std::shared_ptr<TaskRecord> keep = record;  // the vector may grow while it runs
    keep->running = true;
    keep->wait = WaitKind::None;
    keep->until = nullptr;
    std::coroutine_handle<> leaf = keep->leaf;
    leaf.resume();
    keep->running = false;
    CheckFinished(*keep);
}

void TaskScheduler::CheckFinished(TaskRecord& record) {
    if (record.running || !record.root) return;
    if (record.finished) {
        if (record.error) {
            try {
                std::rethrow_exception(record.error);
            } catch (const std::exception& e) {
                Report(record, e.what());
            } catch (...) {
                Report(record, "unknown exception");
            }
            record.error = nullptr;
        }
        record.DestroyFrames();
    } else if (record.cancelled) {
        record.DestroyFrames();
    }
}

void TaskScheduler::Report(TaskRecord& record, const std::string& what) {
    std::string line = "Task " + (record.name.empty() ? std::string("(unnamed)") : record.name) + " failed: " + what;
    if (onError) {
        onError(line);
    } else {
        std::cerr << line << '\n';
    }
}

void TaskScheduler::Cancel(TaskRecord& record) {
    record.cancelled = true;
    if (!record.running) record.DestroyFrames();
}

void TaskScheduler::CancelOwner(const Behaviour* owner) {
    // Destroyed frames may start tasks and grow the vector, hence the index, the fresh size and
    // the held copy.
    for (size_t i = 0; i < records.size(); ++i) {
        std::shared_ptr<TaskRecord> r = records[i];
        if (r->owner == owner && r->root) Cancel(*r);
    }
}

void TaskScheduler::CancelAll() {
    for (size_t i = 0; i < records.size(); ++i) {
        std::shared_ptr<TaskRecord> r = records[i];
        if (r->root) Cancel(*r);
    }
}

void TaskScheduler::RunDue() {
    for (size_t i = 0; i < records.size(); ++i) {
        std::shared_ptr<TaskRecord> r = records[i];
        if (!r->root || r->running || r->cancelled || r->finished) continue;
        // A wait begun in this frame stays put until a later one, so Wait(0) still lets a frame
        // pass, and a task started during this pass is not resumed by it.
        if (r->suspendFrame >= currentFrame) continue;
        bool due = false;
        switch (r->wait) {
            case WaitKind::Seconds:
                // The margin absorbs rounding: a 0.2 s wait begun at 0.1 gives
                // 0.30000000000000004, which a frame at 0.3 must still meet.
                due = currentTime + 1e-9 >= r->resumeAt;
                break;
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Until:
                try {
                    due = !r->until || r->until();
                } catch (const std::exception& e) {
                    Report(*r, e.what());
                    // A predicate that throws ends its task: due stays false and the frames are
                    // destroyed.
                    Cancel(*r);
                }
                break;
            // EndOfFrame waits belong to RunEndOfFrame, and external ones are resumed by the
            // awaitable itself.
            default:
                break;
        }
        if (due) Resume(r);
    }
    Sweep();
}

void TaskScheduler::RunEndOfFrame() {
    // Set before the loop: a task that awaits EndOfFrame during this phase gets the next frame as
    // its target, not another turn in this one.
    eofStartedFrame = currentFrame;
    for (size_t i = 0; i < records.size(); ++i) {
        std::shared_ptr<TaskRecord> r = records[i];
        if (!r->root || r->running || r->cancelled || r->finished) continue;
        if (r->wait == WaitKind::EndOfFrame && r->eofFrame <= currentFrame) Resume(r);
    }
    Sweep();
}

void TaskScheduler::Sweep() {
    // By index: destructors inside finished frames may start new tasks.
    for (size_t i = 0; i < records.size(); ++i) {
        std::shared_ptr<TaskRecord> r = records[i];
        // Tasks resumed by a foreign awaitable end outside Resume, so their errors and frames are
        // dealt with here.
        if (r->root && !r->running && (r->finished || r->cancelled)) CheckFinished(*r);
    }
    std::erase_if(records, [](const std::shared_ptr<TaskRecord>& r) { return !r->root; });
}

size_t TaskScheduler::Count() const {
    size_t n = 0;
    for (auto& r : records) n += (r->root && !r->finished && !r->cancelled) ? 1 : 0;
    return n;
}

size_t TaskScheduler::CountOwnedBy(const Behaviour* owner) const {
    size_t n = 0;
    for (auto& r : records) n += (r->owner == owner && r->root && !r->finished && !r->cancelled) ? 1 : 0;
    return n;
}

bool TaskScheduler::AnyWaitingExternal() const {
    for (auto& r : records) {
        // DestroyFrames leaves externalWaits as it was, so a task without a root must be passed
        // over here.
        if (r->root && !r->cancelled && r->externalWaits > 0) return true;
    }
    return false;
}

}  // namespace engine
