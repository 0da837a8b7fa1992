#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/services/Texture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

// The full-screen offer picture that the shell slides in shortly after a normal start reaches home.
class OfferSplashManager : public engine::Behaviour {
public:
    std::string offerSplashImageURL;
    engine::Animator* splashPanelAnimator = nullptr;
    engine::Button* closeButton = nullptr;
    // The picture itself: its "Play now" takes the player to the number-draw game.
    engine::Button* playNowButton = nullptr;
    std::function<void()> onPlayNow;  // set by the shell, which opens the game
    engine::RawImage* splashPicture = nullptr;
    engine::Image* splashImage = nullptr;
    std::shared_ptr<engine::Texture> defaultSplash;
    // The shell's loading overlay (the shell sits above this room).

    // The fields the screen builder binds by name; also the driver's targets.
    static const engine::FieldTable<OfferSplashManager>& Fields();

    void Start() override;
    void ShowOffersSplasah(const std::string& status);

private:
    engine::Task LoadSplash();
    void ShowPicture(std::shared_ptr<engine::Texture> picture);
};
