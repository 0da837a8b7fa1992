#pragma once

#include "engine/services/FakeWebView.h"
#include "engine/services/WebView.h"

// Where web views come from: the window installs the desktop's (a browser engine in a helper
// process over the game window); headless and driver runs use the fakes the driver answers.
class WebViewPlatform {
public:
    static engine::WebViewFactory& Factory() { return installed != nullptr ? *installed : Fake(); }
    static void Install(engine::WebViewFactory* factory) { installed = factory; }
    static engine::FakeWebViewFactory& Fake() {
        static engine::FakeWebViewFactory fake;
        return fake;
    }

private:
    static inline engine::WebViewFactory* installed = nullptr;
};
