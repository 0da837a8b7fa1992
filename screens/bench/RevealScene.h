#pragma once

// The number-draw game area during the dice reveal, for the frame benchmarks: the real main
// screen with the game area shown, every touchpad button laid out and six dice in flight. No
// server answers; the screen's own requests fail and change nothing that is drawn here.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/API.h"
#include "core/Settings.h"
#include "core/UserManager.h"
#include "engine/Engine.h"
#include "engine/services/ServiceSet.h"
#include "numberdraw/DiceShowEffect.h"
#include "numberdraw/GameplayManager.h"
#include "screens/MainScreen.h"
#include "shell/UIManager.h"

namespace bench {

class RevealScene {
public:
    // `attach` connects a window before the first frame (null: headless).
    RevealScene(const std::filesystem::path& assets, const std::function<void(engine::Engine&)>& attach,
                engine::AudioBackend* audio = nullptr)
        : folder(std::filesystem::temp_directory_path() / ("vandrel-reveal-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        settings = core::Settings::Load(assets / "settings.json");
        settings.OverrideServer("http://127.0.0.1:9");
        settings.ApplyToConstraints();
        data = settings.quickData;
        engine::ServiceOptions options;
        options.dataDir = folder;
        options.seed = 1;
        options.requestTimeoutSeconds = 1;
        services = std::make_unique<engine::ServiceSet>(options);
        services->log.SetEcho(false);
        core::UserManager::Bind(&services->prefs);
        engine::Services bundle = services->Bundle();
        if (audio != nullptr) bundle.audio = audio;
        api::API::Configure(bundle, "http://127.0.0.1:9");
        screens::MainScreenSettings screen;
        screen.data = &data;
        screen.assetsDir = assets;
        engine::EngineOptions engineOptions;
        engineOptions.virtualTime = true;
        game = std::make_unique<engine::Engine>(bundle, screens::MainScreenBuilder(screen), engineOptions);
        services->AttachTo(*game);
        if (attach) attach(*game);
        game->Step(2);
        GameplayManager& g = *UIManager::instance->gameplayManager;
        gameplay = &g;
        // The game area in front, its board uncovered, as once picking has ended.
        for (engine::GameObject* up = g.gameObject; up != nullptr; up = up->Parent()) {
            up->SetActive(true);
            if (up->name == "gameLoadPanel") up->rect.anchoredPosition = data.inPos;
        }
        UIManager::instance->gameTypePanel->rect.anchoredPosition = data.outPos;
        UIManager::instance->userPanel->rect.anchoredPosition = data.outPos;
        g.GameplayInitialization();
        g.playOverlay->SetActive(false);
        g.mainPlayButton->gameObject->SetActive(false);
        g.SetDiceOnNumber({3, 17, 29, 44, 68}, {12});
        game->Step(1);
        for (DiceShowEffect* die : g.blackEffectDices) dice.push_back(die);
        for (DiceShowEffect* die : g.redEffectDices) dice.push_back(die);
        for (DiceShowEffect* die : dice) starts.push_back(die->gameObject->localPosition);
        Launch();
    }

    ~RevealScene() {
        game->Shutdown();
        game.reset();
        core::UserManager::Bind(nullptr);
        services.reset();
        std::filesystem::remove_all(folder);
    }

    // Sends every die off from its button again, so that six are always in flight.
    void Launch() {
        for (std::size_t i = 0; i < dice.size(); ++i) {
            DiceShowEffect& die = *dice[i];
            die.gameObject->localPosition = starts[i];
            die.gameObject->localScale = {1, 1, 1};
            die._velocity1 = die._velocity2 = die._velocity3 = {};
            die.effectState = DiceShowEffect::EffectState::Start;
        }
    }

    // One frame; every 30 frames (half a second of flight) the dice start over.
    void Frame() {
        if (++frames % 30 == 0) Launch();
        game->Frame();
    }

    int InFlight() const {
        int n = 0;
        for (DiceShowEffect* die : dice) n += die->effectState == DiceShowEffect::EffectState::Start ? 1 : 0;
        return n;
    }
    std::size_t TouchpadButtons() const {
        return gameplay->balckDiceButtonsList.size() + gameplay->redDiceButtonsList.size();
    }

    std::filesystem::path folder;
    core::Settings settings;
    core::QuickData data;
    std::unique_ptr<engine::ServiceSet> services;
    std::unique_ptr<engine::Engine> game;
    GameplayManager* gameplay = nullptr;
    std::vector<DiceShowEffect*> dice;
    std::vector<engine::Vec3> starts;
    long frames = 0;
};

}  // namespace bench
