// One frame of the real client's window during a duel set's reveal (numbers in flight, the strip
// following, the system number dropping), measured by the client itself (the driver's
// frame_times op: CPU of the frame loop's thread, drawing and presenting included), under a
// private Xvfb with SDL's software renderer, against the local game server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/tests/WindowClient.h"
#include "frontend/tests/XvfbDisplay.h"

namespace {

namespace t = frontend::testing;

t::XvfbDisplay& Display() {
    static t::XvfbDisplay display(1080, 1920);
    return display;
}

bool Press(t::WindowClient& c, const std::string& target) {
    const bool ok = c.Ok(R"({"op":"sdl_push","events":[{"type":"click","target":")" + target + R"("}]})");
    c.Step(3);
    return ok;
}

// Sign-up, home, AasPaas, 100 coins, a pick and Go: answers "" with the reveal just begun.
std::string ToReveal(t::WindowClient& c, const t::ServerProcess& server) {
    std::string failure = t::SignUpToHome(c, server, "9876501299");
    if (!failure.empty()) return failure;
    for (int i = 0; i < 2; ++i) {
        if (c.OnScreen("UIManager.welcomeBonusPanel")) Press(c, "UIManager.welcomeBonusClaimButton");
        if (c.Visible("OfferSplashManager.closeButton")) Press(c, "OfferSplashManager.closeButton");
        c.Settle();
    }
    if (!Press(c, "UIManager.gamesTypeButtons[1]")) return "no duel button";
    c.Settle();
    if (c.OnScreen("UIManager.welcomeBonusPanel")) Press(c, "UIManager.welcomeBonusClaimButton");
    if (!Press(c, "AasPaasGameplayManager.playButton")) return "no Play";
    c.Settle();
    if (!Press(c, "AasPaasGameplaySettingsManager.priceButtons[0]")) return "no stake";
    if (!Press(c, "AasPaasGameplaySettingsManager.continueButton")) return "no Continue";
    c.Settle();
    c.Step(360);
    if (!Press(c, "AasPaasGameplayManager.userNumbersToggle[4]")) return "the strip is locked";
    if (!Press(c, "AasPaasGameplayManager.goButton")) return "no Go";
    c.Step(3);
    return "";
}

void BM_DuelRevealFrame(benchmark::State& state) {
    if (!Display().Running()) {
        state.SkipWithError(Display().Error().c_str());
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("VANDREL_WINDOW_SIZE", "540x960", 1);
    if (std::getenv("VANDREL_BIN_DIR") == nullptr) setenv("VANDREL_BIN_DIR", VANDREL_BIN_DIR_FALLBACK, 1);
    if (std::getenv("VANDREL_ASSETS") == nullptr) setenv("VANDREL_ASSETS", VANDREL_ASSETS_FALLBACK, 1);
    std::vector<double> frames;
    try {
        t::ServerProcess server(t::FreshFolder("bench-duel-server"));
        t::WindowClient client(t::FreshFolder("bench-duel-phone"), server.Url(),
                               t::FreshFolder("bench-duel-log") / "vandrel.err");
        client.Settle();
        const std::string failure = ToReveal(client, server);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        // The 12.5 s of one set's reveal, frame by frame.
        const auto answer = client.Send(R"({"op":"frame_times","frames":750})");
        if (!answer.HasMember("milliseconds") || !answer["milliseconds"].IsArray()) {
            state.SkipWithError("no frame times");
            return;
        }
        for (const auto& v : answer["milliseconds"].GetArray()) frames.push_back(v.GetDouble() / 1e3);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) state.SetIterationTime(frames[std::min(i++, frames.size() - 1)]);
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) {
        return frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * static_cast<double>(frames.size())))];
    };
    state.counters["median_ms"] = at(0.5) * 1e3;
    state.counters["p99_ms"] = at(0.99) * 1e3;
    state.SetLabel("software");
}
BENCHMARK(BM_DuelRevealFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(750);

}  // namespace
