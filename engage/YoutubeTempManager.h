#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/services/WebView.h"

namespace engine {
class GameObject;
}  // namespace engine

// The self-starting player: loads the packaged page into the web view it is given as soon as the
// screen starts, and starts the video once the page has loaded.
class YoutubeTempManager : public engine::Behaviour {
public:
    YoutubeTempManager() = default;
    YoutubeTempManager(const YoutubeTempManager& o)
        : Behaviour(o),
          refRect(o.refRect),
          YoutubeHtmlString(o.YoutubeHtmlString),
          YoutubeHtmlString2(o.YoutubeHtmlString2),
          pageUrl(o.pageUrl),
          embedBaseURL(o.embedBaseURL) {}
    VANDREL_CLONEABLE(YoutubeTempManager)

    // The view on this object; it belongs to whoever made it.
    engine::WebView* webView = nullptr;
    std::string youtubeVideoID, urlText, msgText, uri;
    engine::GameObject* refRect = nullptr;
    engine::GameObject* mainRect = nullptr;
    std::string YoutubeHtmlString;
    std::string YoutubeHtmlString2;
    std::string pageUrl;
    std::string embedBaseURL;

    void Start() override;
    void Update() override;
    void LoadHtml();
};
