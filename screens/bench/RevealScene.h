#pragma once

// The number-draw game area during the dice reveal, for the frame benchmarks: the real main
// screen with the game area shown, every touchpad button laid out and six dice in flight. No
// server answers; the screen's own requests fail and change nothing that is drawn here.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "numberdraw/DiceShowEffect.h"
#include "numberdraw/GameplayManager.h"
#include "screens/tests/InProcessMainScreen.h"
#include "shell/UIManager.h"

namespace bench {

class RevealScene {
public:
    // `attach` connects a window before the first frame (null: headless).
    RevealScene(const std::filesystem::path& assets, const std::function<void(engine::Engine&)>& attach,
                engine::AudioBackend* audio = nullptr) {
        screen.dataDir =
            std::filesystem::temp_directory_path() / ("vandrel-reveal-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(screen.dataDir);
        screen.seed = 1;
        screen.requestTimeoutSeconds = 1;
        screens::testing::InProcessMainScreen::Options options;
        options.server = "http://127.0.0.1:9";
        options.waitForTransfers = false;
        options.audio = audio;
        options.attach = attach;
        options.firstFrames = 2;
        screen.OpenMain(assets, options);
        const core::QuickData& data = screen.data;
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
        screen.engine->Step(1);
        for (DiceShowEffect* die : g.blackEffectDices) dice.push_back(die);
        for (DiceShowEffect* die : g.redEffectDices) dice.push_back(die);
        for (DiceShowEffect* die : dice) starts.push_back(die->gameObject->localPosition);
        Launch();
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
        screen.engine->Frame();
    }

    int InFlight() const {
        int n = 0;
        for (DiceShowEffect* die : dice) n += die->effectState == DiceShowEffect::EffectState::Start ? 1 : 0;
        return n;
    }
    std::size_t TouchpadButtons() const {
        return gameplay->balckDiceButtonsList.size() + gameplay->redDiceButtonsList.size();
    }

    screens::testing::InProcessMainScreen screen;
    GameplayManager* gameplay = nullptr;
    std::vector<DiceShowEffect*> dice;
    std::vector<engine::Vec3> starts;
    long frames = 0;
};

}  // namespace bench
