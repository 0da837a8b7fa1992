#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/services/WebView.h"

namespace engine {
class GameObject;
class Label;
}  // namespace engine

// The how-to video in a web view over a rectangle of its panel: the packaged player page, or
// the service's embed page (LoadHtml).
class QuickYoutubeVideoManager : public engine::Behaviour {
public:
    QuickYoutubeVideoManager() = default;
    QuickYoutubeVideoManager(const QuickYoutubeVideoManager& o)
        : Behaviour(o),
          refRect(o.refRect),
          YoutubeHtmlString(o.YoutubeHtmlString),
          YoutubeHtmlString2(o.YoutubeHtmlString2),
          pageUrl(o.pageUrl),
          embedBaseURL(o.embedBaseURL),
          factory(o.factory),
          messageText(o.messageText) {}
    VANDREL_CLONEABLE(QuickYoutubeVideoManager)

    std::unique_ptr<engine::WebView> webView;
    engine::GameObject* refRect = nullptr;
    std::string YoutubeHtmlString;
    std::string YoutubeHtmlString2;
    // The packaged page (videopages::ViewerAddress) and the base address of the embed texts.
    std::string pageUrl;
    std::string embedBaseURL;
    engine::WebViewFactory* factory = nullptr;
    engine::Label* messageText = nullptr;

    void StartView();
    void StopView();
    void LoadHtml();
    void MessageReceived(const engine::WebViewMessage& msg);

    void Update() override;
    void OnDestroy() override { webView.reset(); }
};
