/*
 * Shows one web view with a video page and takes it down again. The public entries choose the
 * options and hand them to Show, which creates the view when there is none, places it and loads
 * the page. Update pumps the view and watches it for a problem. Closing takes two steps:
 * CloseYouTube hides the view and sets closing_, then Update destroys it once the pump has
 * returned.
 */
#include "engage/QuickYoutubePlayerManager.h"

#include <algorithm>

#include "core/SoundManager.h"
#include "engage/VideoPages.h"
#include "engage/WebViewPlatform.h"
#include "engine/RectTransform.h"
#include "engine/Services.h"
#include "engine/services/Log.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Label.h"
#include "i18n/I18N.h"

namespace {

// A missing sound manager or music source is skipped, so callers need no check of their own.
void SetMusicMuted(core::SoundManager* sound, bool muted) {
    if (sound != nullptr && sound->gameMusicAS != nullptr) sound->gameMusicAS->SetMute(muted);
}

}  // namespace

void QuickYoutubePlayerManager::OnFullYoutube() {
    // Muted only once the player is up: a player that cannot start must not leave the game silent.
    if (Show(true, true, true, width, height)) SetMusicMuted(soundManager, true);
}

void QuickYoutubePlayerManager::OnFullYoutubeSettings() { Show(autoPlay, showInfo, true, width, height); }

void QuickYoutubePlayerManager::OnCustomYoutube() { Show(autoPlay, showInfo, false, width, height); }

bool QuickYoutubePlayerManager::Show(bool autoPlayOn, bool showInfoOn, bool fullScreen, int w, int h) {
    if (messageText != nullptr) messageText->text.clear();
    // A view that is marked closed but not yet destroyed is dropped here. Otherwise the next
    // Update would see closing_ and tear down the player that was just reopened.
    if (closing_) {
        player_.reset();
        closing_ = false;
    }
    if (!player_) {
        auto view = (factory != nullptr ? *factory : WebViewPlatform::Factory()).Create();
        // A view with a problem is let go while player_ is still null, so Open() stays false and
        // the next call tries a fresh one.
        if (const std::string problem = view->Problem(); !problem.empty()) {
            Services().log->Error("The video cannot be shown: " + problem);
            if (messageText != nullptr) {
                const i18n::I18N* language = i18n::I18N::instance();
                messageText->text =
                    language != nullptr ? language->getValue("^video_unavailable") : "^video_unavailable";
            }
            return false;
        }
        player_ = std::move(view);
        player_->onMessageReceived = [this](const engine::WebViewMessage& message) {
            if (message.path == "player-closed") {
                CloseYouTube(message.rawMessage);
                return;
            }
            videopages::OnVideoMessage(*Services().log, *player_, message);
        };
    }
    constexpr float W = engine::RectTransform::kReferenceWidth, H = engine::RectTransform::kReferenceHeight;
    // A size of 0 or less becomes 1, and one above the reference size is cut to it. The margins
    // are then equal: with fw = 400, (W - 400) / 2 on each side.
    const float fw = fullScreen ? W : std::clamp(static_cast<float>(w), 1.0f, W);
    const float fh = fullScreen ? H : std::clamp(static_cast<float>(h), 1.0f, H);
    player_->SetFrame({(W - fw) / 2, (H - fh) / 2, fw, fh});
    player_->SetBackgroundColor({0, 0, 0, 1});
    player_->SetScrollBarsEnabled(false, false);
    player_->SetOpenLinksInExternalBrowser(true);
    // Joined with "&", so ViewerAddress has to return an address that already has a query.
    player_->Load(videopages::ViewerAddress(assetsDir, youtubeId, autoPlayOn, showInfoOn) + "&popup=1");
    player_->Show(true, 0.2f);
    return true;
}

void QuickYoutubePlayerManager::CloseYouTube(const std::string& message) {
    SetMusicMuted(soundManager, false);
    Services().log->Info("Message Received " + message);
    // Closed from within the view's own event: let it finish before the view goes.
    if (player_) {
        player_->Hide();
        closing_ = true;
    }
}

void QuickYoutubePlayerManager::Update() {
    if (!player_) return;
    player_->Pump();
    // The page may have closed itself during Pump; the closing_ test keeps a problem found
    // afterwards from closing it twice.
    if (const std::string problem = player_->Problem(); !problem.empty() && !closing_) {
        Services().log->Error("The video cannot be shown: " + problem);
        CloseYouTube(problem);
    }
    if (closing_) {
        player_.reset();
        closing_ = false;
    }
}

void QuickYoutubePlayerManager::OnDestroy() { player_.reset(); }
