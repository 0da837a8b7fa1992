#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/services/WebView.h"

namespace core {
class SoundManager;
}  // namespace core
namespace engine {
class Label;
}  // namespace engine

// The pop-up video player: the packaged player page in a web view over the whole window (or a
// window of width × height), the game music muted meanwhile. The page reports its close.
class QuickYoutubePlayerManager : public engine::Behaviour {
public:
    QuickYoutubePlayerManager() = default;
    QuickYoutubePlayerManager(const QuickYoutubePlayerManager& o)
        : Behaviour(o),
          soundManager(o.soundManager),
          youtubeId(o.youtubeId),
          autoPlay(o.autoPlay),
          showInfo(o.showInfo),
          width(o.width),
          height(o.height),
          assetsDir(o.assetsDir),
          factory(o.factory),
          messageText(o.messageText) {}
    VANDREL_CLONEABLE(QuickYoutubePlayerManager)

    core::SoundManager* soundManager = nullptr;
    std::string youtubeId;
    bool autoPlay = true;
    bool showInfo = true;
    int width = 400;
    int height = 400;
    std::string assetsDir;
    // Null: the platform's web views.
    engine::WebViewFactory* factory = nullptr;
    // Says so when the player cannot be shown.
    engine::Label* messageText = nullptr;

    void OnFullYoutube();
    void OnFullYoutubeSettings();
    void OnCustomYoutube();
    // The player closed (the page said so, or it could not start).
    void CloseYouTube(const std::string& message);

    bool Open() const { return player_ != nullptr && !closing_; }
    void Update() override;
    void OnDestroy() override;

private:
    bool Show(bool autoPlayOn, bool showInfoOn, bool fullScreen, int w, int h);
    std::unique_ptr<engine::WebView> player_;
    bool closing_ = false;
};
