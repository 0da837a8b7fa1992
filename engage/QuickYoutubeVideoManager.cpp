/*
 * Keeps a web view over a rectangle of the game's panel. StartView creates the view if needed,
 * loads pageUrl and shows it; Update then pumps it and keeps it on refRect until StopView or a
 * problem destroys it. A null webView means stopped, and the other methods then do nothing.
 */
#include "engage/QuickYoutubeVideoManager.h"

#include "engage/VideoPages.h"
#include "engage/WebViewPlatform.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/services/Log.h"
#include "engine/ui/Label.h"
#include "i18n/I18N.h"

void QuickYoutubeVideoManager::StartView() {
    if (messageText != nullptr) messageText->text.clear();
    // A view that is still there is reused and loaded again. A new one is stored only when it
    // reports no problem, so a failed start leaves webView null.
    if (!webView) {
        auto view = (factory != nullptr ? *factory : WebViewPlatform::Factory()).Create();
        if (const std::string problem = view->Problem(); !problem.empty()) {
            Services().log->Error("The video cannot be shown: " + problem);
            if (messageText != nullptr) {
                const i18n::I18N* language = i18n::I18N::instance();
                messageText->text =
                    language != nullptr ? language->getValue("^video_unavailable") : "^video_unavailable";
            }
            return;
        }
        webView = std::move(view);
    }
    if (refRect != nullptr) webView->SetFrame(videopages::FrameOf(*refRect));
    webView->Load(pageUrl);
    webView->SetScrollBarsEnabled(false, false);
    webView->SetOpenLinksInExternalBrowser(true);
    webView->SetBackButtonEnabled(false);
    webView->Show(true, 0.4f);
    webView->onMessageReceived = [this](const engine::WebViewMessage& msg) { MessageReceived(msg); };
    webView->SetBackgroundColor({0, 0, 0, 1});
}

void QuickYoutubeVideoManager::Update() {
    if (!webView) return;
    webView->Pump();
    // Tested again because a handler that runs during Pump may have cleared webView.
    if (webView && !webView->Problem().empty()) {
        Services().log->Error("The video cannot be shown: " + webView->Problem());
        StopView();
        return;
    }
    // Set again on each update so that the video follows the rectangle when it moves or changes
    // size.
    if (webView && refRect != nullptr) webView->SetFrame(videopages::FrameOf(*refRect));
}

void QuickYoutubeVideoManager::MessageReceived(const engine::WebViewMessage& msg) {
    if (webView) videopages::OnVideoMessage(*Services().log, *webView, msg);
}

void QuickYoutubeVideoManager::StopView() { webView.reset(); }

// Replaces the page in a view that StartView has already opened; it does not open one itself.
void QuickYoutubeVideoManager::LoadHtml() {
    if (webView) webView->LoadHTMLString(YoutubeHtmlString2, embedBaseURL);
}
