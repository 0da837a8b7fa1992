#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/services/DesktopNotifier.h"

namespace engine {
class Log;
}

namespace frontend {

// Notifications through the desktop's notification service (freedesktop, by libnotify). The
// bus calls run on a thread of their own: a desktop without a service answers only after a
// time-out, and the frame loop must not wait for that.
class DesktopNotifications final : public engine::DesktopNotifier {
public:
    explicit DesktopNotifications(engine::Log* log);
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void Show(const std::string& title, const std::string& body) override;
    // Notifications the service has taken so far (for tests).
    int Shown() const;

private:
    void Run();

    engine::Log* log_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool stopping_ = false;
    int shown_ = 0;
    std::thread thread_;
};

}  // namespace frontend
