/*
 * Fills the offer splash with its picture and reacts to its buttons. Start connects the clicks and
 * launches LoadSplash, which downloads the offer picture or falls back to defaultSplash. Each
 * outcome ends in ShowPicture, which gives both image widgets the same texture, while
 * ShowOffersSplasah moves the panel by firing an animator trigger.
 */
#include "engage/OfferSplashManager.h"

#include "core/LoadingOverlay.h"
#include "engine/Services.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"

const engine::FieldTable<OfferSplashManager>& OfferSplashManager::Fields() {
    static const engine::FieldTable<OfferSplashManager> table =
        engine::FieldTable<OfferSplashManager>()
            .Field("closeButton", &OfferSplashManager::closeButton)
            .Field("playNowButton", &OfferSplashManager::playNowButton, "splashImage")
            .Field("splashPicture", &OfferSplashManager::splashPicture)
            .Field("splashImage", &OfferSplashManager::splashImage)
            .Ref("splashPanelAnimator", &OfferSplashManager::splashPanelAnimator);
    return table;
}

void OfferSplashManager::Start() {
    closeButton->onClick += [this] { ShowOffersSplasah("Off"); };
    if (playNowButton != nullptr) {
        playNowButton->onClick += [this] {
            // The panel is told to leave before the shell's callback opens the game.
            ShowOffersSplasah("Off");
            if (onPlayNow) onPlayNow();
        };
    }
    StartTask(LoadSplash());
}

void OfferSplashManager::ShowOffersSplasah(const std::string& status) { splashPanelAnimator->SetTrigger(status); }

engine::Task OfferSplashManager::LoadSplash() {
    // Without an address there is nothing to wait for: the overlay would only cover the start.
    if (offerSplashImageURL.empty()) {
        ShowPicture(defaultSplash);
        co_return;
    }
    // Held across the download and released before the result is examined, so success and failure
    // both uncover the screen.
    auto busy = core::LoadingOverlay::Hold();
    engine::TextureResponse picture = co_await Services().http->Download(offerSplashImageURL);
    busy.Release();
    if (!picture.Ok()) {
        Services().log->Error(picture.error);
        ShowPicture(defaultSplash);
        co_return;
    }
    ShowPicture(picture.texture);
}

void OfferSplashManager::ShowPicture(std::shared_ptr<engine::Texture> picture) {
    splashPicture->texture = picture;
    // Compares pointers, not pixels: the shared default texture is labelled "defaultSplash", a
    // downloaded one by its address.
    splashPicture->source = picture == defaultSplash ? std::string("defaultSplash") : offerSplashImageURL;
    // The sprite widget shows a sprite cut from the whole picture, so both show one offer.
    splashImage->texture = picture;
    splashImage->sprite = splashPicture->source;
    Services().log->Info("SPLASH ASIGNED");
}
