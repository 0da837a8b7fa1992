/*
 * Start checks the view, loads the page, shows it and connects two handlers: one for the page's
 * messages, one that calls the page's start function when loading finishes. Update then pumps the
 * view and keeps its frame on the layout rectangle. Without a view these methods do nothing beyond
 * a warning in Start.
 */
#include "engage/YoutubeTempManager.h"

#include "engage/VideoPages.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/services/Log.h"

void YoutubeTempManager::Start() {
    if (webView == nullptr) {
        Services().log->Warning("The video player has no web view");
        return;
    }
    if (const std::string problem = webView->Problem(); !problem.empty()) {
        Services().log->Error("The video cannot be shown: " + problem);
        return;
    }
    webView->Load(pageUrl);
    webView->SetScrollBarsEnabled(false, false);
    webView->SetOpenLinksInExternalBrowser(true);
    webView->SetBackButtonEnabled(false);
    webView->Show(true, 0.4f);
    webView->onMessageReceived = [this](const engine::WebViewMessage& msg) {
        videopages::OnVideoMessage(*Services().log, *webView, msg);
    };
    webView->SetBackgroundColor({0, 0, 0, 1});
    const std::string address = webView->Url();
    // Only the part before the query or fragment is logged, so the video id stays out. With
    // neither present, find_first_of gives npos and substr keeps the whole address.
    Services().log->Info("Video page: " + address.substr(0, address.find_first_of("?#")));
    webView->onPageFinished = [this](int, const std::string&) {
        webView->EvaluateJavaScript("onYouTubeIframeAPIReady();", [this](const engine::WebViewScriptResult& result) {
            if (result.resultCode == "0")
                Services().log->Info("Game Started!  " + result.data);
            else
                Services().log->Info("Something goes wrong: " + result.data);
        });
    };
}

void YoutubeTempManager::Update() {
    if (webView == nullptr) return;
    webView->Pump();
    // Set again on each update, so the view follows a layout that moves or resizes.
    if (refRect != nullptr) webView->SetFrame(videopages::FrameOf(*refRect));
}

void YoutubeTempManager::LoadHtml() {
    if (webView != nullptr) webView->LoadHTMLString(YoutubeHtmlString2, embedBaseURL);
}
