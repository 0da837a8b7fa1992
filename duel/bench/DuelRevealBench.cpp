// One frame of the real client's window during a duel set's reveal (numbers in flight, the strip
// following, the system number dropping), measured by the client itself (the driver's
// frame_times op: CPU of the frame loop's thread, drawing and presenting included), under a
// private Xvfb with SDL's software renderer, against the local game server; as served (a frame
// equal to the one shown is skipped) and redrawn every frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/bench/FrameReport.h"
#include "testkit/WindowClient.h"
#include "testkit/XvfbDisplay.h"

namespace {

namespace t = testkit;

t::XvfbDisplay& Display() {
    static t::XvfbDisplay display(1080, 1920);
    return display;
}

// A real click at the target's place on the screen (it misses a button that is not there yet).
bool Press(t::WindowClient& c, const std::string& target) {
    const bool ok = c.Ok(R"({"op":"sdl_push","events":[{"type":"click","target":")" + target + R"("}]})");
    c.Step(3);
    return ok;
}

// The joining bonus of the day and the offer splash, which greet an arrival home.
void ClearHome(t::WindowClient& c) {
    for (int i = 0; i < 2; ++i) {
        if (c.OnScreen("UIManager.welcomeBonusPanel")) Press(c, "UIManager.welcomeBonusClaimButton");
        if (c.Visible("OfferSplashManager.closeButton")) Press(c, "OfferSplashManager.closeButton");
        c.Settle();
    }
}

constexpr int kPick = 6;  // in view while the strip rests at its start

// Sign-up, home, AasPaas, 100 coins, a pick and Go: answers "" with the reveal just begun, or
// the step that did not happen.
std::string ToReveal(t::WindowClient& c, const t::GameServerProcess& server) {
    std::string failure = t::SignUpToHome(c, server, "9876501299");
    if (!failure.empty()) return failure;
    ClearHome(c);
    Press(c, "UIManager.gamesTypeButtons[1]");
    c.Settle();
    ClearHome(c);
    if (!c.OnScreen("AasPaasGameplayManager.aasPaasGameplayPanel")) return "the duel did not open";
    c.Step(30);
    Press(c, "AasPaasGameplayManager.playButton");
    c.Settle();
    if (!c.OnScreen("AasPaasGameplaySettingsManager.gameSettingsPanel")) return "Play did not open the stakes";
    Press(c, "AasPaasGameplaySettingsManager.priceButtons[0]");
    c.Step(30);
    Press(c, "AasPaasGameplaySettingsManager.continueButton");
    c.Settle();
    c.Step(360);
    if (c.OnScreen("AasPaasGameplaySettingsManager.gameSettingsPanel") ||
        c.Visible("AasPaasGameplayManager.connectingOverley"))
        return "the contest did not start";
    Press(c, "AasPaasGameplayManager.userNumbersToggle[" + std::to_string(kPick - 1) + "]");
    if (!c.Visible("AasPaasGameplayManager.goButton")) return "the pick did not offer Go";
    Press(c, "AasPaasGameplayManager.goButton");
    c.Settle();
    const auto saved = c.Send(R"({"op":"record","name":"SavedContestDetails.myUserNo"})");
    if (!saved.HasMember("value") || !saved["value"].IsNumber() || saved["value"].GetDouble() != kPick)
        return "the pick was not saved";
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
    const std::string ask =
        std::string(R"({"op":"frame_times","frames":1,"redraw":)") + (state.range(0) != 0 ? "true" : "false") + "}";
    std::vector<bench::Frame> frames;
    try {
        t::GameServerProcess server(t::FreshFolder("bench-duel-server"));
        t::WindowClient client(t::FreshFolder("bench-duel-phone"), server.Url(),
                               t::FreshFolder("bench-duel-log") / "vandrel.err");
        client.Settle();
        const std::string failure = ToReveal(client, server);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        // The 12.5 s of one set's reveal, a frame at a time to know which were drawn.
        for (long i = 0; i < static_cast<long>(state.max_iterations); ++i) {
            const auto answer = client.Send(ask);
            if (!answer.HasMember("milliseconds") || !answer["milliseconds"].IsArray() ||
                answer["milliseconds"].Size() != 1 || !answer.HasMember("drawn")) {
                state.SkipWithError("no frame times");
                return;
            }
            frames.push_back({answer["milliseconds"][0].GetDouble() / 1e3, answer["drawn"].GetInt() == 1});
        }
        if (client.TextOf("AasPaasGameplayManager.player1NumberText") != std::to_string(kPick)) {
            state.SkipWithError("the reveal did not end in the frames measured");
            return;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    bench::ReportFrames(state, frames);
    state.SetLabel("software");
}
BENCHMARK(BM_DuelRevealFrame)
    ->ArgName("redraw")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(750);

}  // namespace
