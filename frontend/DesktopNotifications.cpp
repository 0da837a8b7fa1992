/*
 * Hands notifications from callers to a worker thread through a short queue. Show appends under
 * the lock and wakes the thread; Run takes one entry at a time and releases the lock before
 * talking to the service, so Show does not wait for a slow bus. The destructor sets the stop flag,
 * wakes the thread and joins it.
 */
#include "frontend/DesktopNotifications.h"

#include <libnotify/notify.h>

#include "engine/services/Log.h"

namespace frontend {

// The thread starts here and uses the lock, queue and flags at once, so thread_ has to stay the
// last member declared. The log is used from that thread and must outlive this object.
DesktopNotifications::DesktopNotifications(engine::Log* log) : log_(log), thread_([this] { Run(); }) {}

DesktopNotifications::~DesktopNotifications() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Waits for a notification already being sent; entries still queued are dropped, because Run
    // tests the stop flag first.
    thread_.join();
}

void DesktopNotifications::Show(const std::string& title, const std::string& body) {
    {
        std::lock_guard guard(lock_);
        // With 20 waiting, the oldest goes and the new one takes its place, so the queue never
        // exceeds 20.
        if (queue_.size() >= 20) queue_.pop_front();  // a burst shows its latest
        queue_.emplace_back(title, body);
    }
    wake_.notify_all();
}

int DesktopNotifications::Shown() const {
    std::lock_guard guard(lock_);
    return shown_;
}

void DesktopNotifications::Run() {
    bool ready = false;
    bool told = false;
    for (;;) {
        std::pair<std::string, std::string> next;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // A failed start is tried again with the next notification, as ready stays false.
        if (!ready) ready = notify_is_initted() || notify_init("Vandrel");
        GError* error = nullptr;
        bool ok = false;
        if (ready) {
            NotifyNotification* n = notify_notification_new(next.first.c_str(), next.second.c_str(), "vandrel");
            notify_notification_set_timeout(n, NOTIFY_EXPIRES_DEFAULT);
            ok = notify_notification_show(n, &error);
            g_object_unref(G_OBJECT(n));
        }
        if (ok) {
            std::lock_guard guard(lock_);
            ++shown_;
        } else if (!told && log_ != nullptr) {
            // Once: a desktop without the service stays without it, and the message is in the log.
            told = true;
            log_->Warning(std::string("Desktop notifications are unavailable: ") +
                          (error != nullptr ? error->message : "the notification service did not start"));
        }
        // The error belongs to this thread once set, and the warning above reads its message, so
        // it is freed last.
        if (error != nullptr) g_error_free(error);
    }
    if (ready) notify_uninit();
}

}  // namespace frontend
