/*
 * Puts together a profile screen in code and keeps pointers to its parts, so a test can click,
 * read labels and look at what was stored or sent. A test first writes the preferences it needs
 * and then calls Build, which seeds the account, creates and binds the widgets, and wires the
 * game's header and the error popup to the fixture. Until then profile and game are null. Rupees
 * and Coins read the header's currency back, and shownErrors gathers popup messages in the order
 * they arrive.
 */
#pragma once

// A profile screen with a widget for every field of ProfileManager's table, named as the
// field, and the number-draw labels it writes into.

#include <functional>
#include <string>
#include <vector>

#include "api/records/GetCoinsTransaction.h"
#include "api/records/GetMyTransactions.h"
#include "core/ErrorMessages.h"
#include "core/QuickData.h"
#include "engage/PushPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "numberdraw/GameplayManager.h"
#include "profile/ProfileManager.h"
#include "testkit/ScreenFixture.h"

// A test may call Build more than once; each call makes new widgets and points profile and game at
// them, so pointers to widgets taken earlier must not be reused.
class ProfileManagerTest : public testkit::ScreenFixture {
protected:
    // extra runs inside the builder, after the profile exists (a language manager, say).
    void Build(const std::function<void(engine::Screen&)>& extra = {}) {
        // The process-wide push stand-in: nobody has answered its question yet.
        PushPlatform::Fake().permissionGiven.reset();
        PushPlatform::Fake().permissionAnswer = "ok";
        PushPlatform::Fake().SetPermissionPrompt(nullptr);
        // Written before Start, so the profile finds the account when it comes up. Build
        // overwrites these five keys each time: a test that wants other values must set them after
        // Build, while other keys set earlier are left alone.
        Prefs().SetString("userName", "Ravi");
        Prefs().SetString("fullName", "Ravi Kumar");
        Prefs().SetString("mobileNo", "9876543210");
        Prefs().SetString("state", "Kerala");
        Prefs().SetString("emailId", "ravi@example.in");
        Start([this, extra](engine::Screen& screen) {
            engine::GameObject* root = screen.Root().CreateChild("profilePanels");
            profile = root->AddComponent<ProfileManager>();
            // Every field of the table gets a widget of its kind, named as the field.
            for (const auto& entry : ProfileManager::Fields().Entries()) {
                if (!entry.bind) continue;
                engine::GameObject* object = root->CreateChild(entry.name);
                const std::string& n = entry.name;
                // The size check keeps size() - 6 from wrapping around on short names. The order
                // of the branches matters: the Button ending is tried before Toggle, and a name
                // with Panel or Text in it, such as onNotificationsText, stays a bare object whose
                // active state is all the tests read.
                if (n.size() > 6 && n.compare(n.size() - 6, 6, "Button") == 0) {
                    object->AddComponent<engine::Image>();
                    object->AddComponent<engine::Button>();
                } else if (n.find("Toggle") != std::string::npos) {
                    object->AddComponent<engine::Toggle>();
                } else if (n == "newUserNameField") {
                    object->AddComponent<engine::InputField>();
                } else if (n.find("Panel") == std::string::npos && n.find("Text") == std::string::npos) {
                    object->AddComponent<engine::Label>();
                } else if (n == "versionText") {
                    object->AddComponent<engine::Label>();
                }
            }
            ProfileManager::Fields().Bind(*profile, *root, "ProfileManager");
            // The profile gets a pointer to the fixture's own settings, so a change a test makes
            // to data is seen by the profile.
            profile->data = &data;

            engine::GameObject* area = screen.Root().CreateChild("gameplayPanel");
            game = area->AddComponent<GameplayManager>();
            game->playerNameText = area->CreateChild("playerNameText")->AddComponent<engine::Label>();
            game->coinsAmountText = area->CreateChild("coinsAmountText")->AddComponent<engine::Label>();
            game->rupeePrice = area->CreateChild("rupeePrice");
            game->coinPrice = area->CreateChild("coinPrice");
            game->rupeeJackpot = area->CreateChild("rupeeJackpot");
            game->coinJackpot = area->CreateChild("coinJackpot");
            game->rupeeTextObj = area->CreateChild("rupeeTextObj");
            game->coinTextObj = area->CreateChild("coinTextObj");
            game->SetEnabled(false);  // only its labels take part here
            profile->gameplayManager = game;
            profile->uiPlayerNameText = screen.Root().CreateChild("homePlayerNameText")->AddComponent<engine::Label>();
            profile->uiCoinsAmountText =
                screen.Root().CreateChild("homeCoinsAmountText")->AddComponent<engine::Label>();
            profile->uiPrizeAmountText =
                screen.Root().CreateChild("homePrizeAmountText")->AddComponent<engine::Label>();
            errorConnection =
                core::ErrorPopup::Connect([this](core::ErrorMessage m) { shownErrors.push_back(static_cast<int>(m)); });
            auto* group = profile->enLanguageToggle->gameObject->AddComponent<engine::ToggleGroup>();
            profile->enLanguageToggle->group = group;
            profile->hiLanguageToggle->group = group;
            // Runs last, when the widgets are bound and the header is wired, so extra can rely on
            // profile and game.
            if (extra) extra(screen);
        });
    }

    // Demands all three rupee objects on and all three coin objects off. A half-switched header
    // makes both Rupees() and Coins() false, so neither check passes by accident.
    bool Rupees() {
        return game->rupeePrice->ActiveSelf() && game->rupeeJackpot->ActiveSelf() && game->rupeeTextObj->ActiveSelf() &&
               !game->coinPrice->ActiveSelf() && !game->coinJackpot->ActiveSelf() && !game->coinTextObj->ActiveSelf();
    }
    bool Coins() {
        return !game->rupeePrice->ActiveSelf() && !game->rupeeJackpot->ActiveSelf() &&
               !game->rupeeTextObj->ActiveSelf() && game->coinPrice->ActiveSelf() && game->coinJackpot->ActiveSelf() &&
               game->coinTextObj->ActiveSelf();
    }

    core::QuickData data;
    ProfileManager* profile = nullptr;
    GameplayManager* game = nullptr;
    std::vector<int> shownErrors;
    // Declared after shownErrors and therefore destroyed before it, as the handler behind it
    // writes to that vector.
    core::ErrorPopup::Connection errorConnection;
};
