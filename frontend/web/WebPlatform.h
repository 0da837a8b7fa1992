#pragma once

#include <memory>

#include "engine/Services.h"
#include "engine/services/DesktopNotifier.h"
#include "engine/services/PicturePlugins.h"
#include "engine/services/WebView.h"

namespace core {
struct Settings;
}

namespace frontend {
class Frontend;
}

namespace frontend::web {

// The page's platform services: web views as frames over the canvas (a payment page that refuses
// to be framed opens in a new tab), share through the clipboard, the picture picker as the
// browser's file input, notifications through the browser's.
class WebPlatform {
public:
    WebPlatform(Frontend& window, engine::Services& services, const core::Settings& settings);
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // Puts them in place of the driver's fakes.
    void Install();
    // The browser's notifications, for the push channel.
    engine::DesktopNotifier& Notifier();

    struct Views;
    struct Sharing;
    struct Picker;
    struct Notifications;

private:
    std::unique_ptr<Views> views_;
    std::unique_ptr<Sharing> share_;
    std::unique_ptr<Picker> picker_;
    std::unique_ptr<Notifications> notifications_;
    bool installed_ = false;
};

}  // namespace frontend::web
