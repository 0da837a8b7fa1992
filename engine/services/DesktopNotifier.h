#pragma once

#include <string>

namespace engine {

// The desktop's notification service. Show never blocks the caller; a desktop without one
// drops the notification (the game logs every message in any case).
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void Show(const std::string& title, const std::string& body) = 0;
};

}  // namespace engine
