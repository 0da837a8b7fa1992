// The video managers on the stand-in web view, played through the driver's "webview" op as a
// page would: messages, finished pages and script results.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/SoundManager.h"
#include "engage/QuickYoutubePlayerManager.h"
#include "engage/QuickYoutubeVideoManager.h"
#include "engage/VideoPages.h"
#include "engage/WebViewDriverOp.h"
#include "engage/YoutubeTempManager.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/driver/Driver.h"
#include "engine/services/Log.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Label.h"

namespace {

// Both managers draw their views from one fake factory, whose live list holds the open ones with
// the newest last. The builder wires a video manager to a rectangle and label, and a pop-up
// manager to the music; driver lines then act on the newest view.
class VideoManagersTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetEcho(false);
        log.Clear();
        engine::Services services;
        services.log = &log;
        services.audio = &audio;
        engine = std::make_unique<engine::Engine>(services, [this](engine::Screen& screen, engine::Services&) {
            engine::GameObject* root = screen.Root().CreateChild("howToVideoPanel");
            rect = root->CreateChild("videoRect");
            rect->rect.sizeDelta = engine::Vec2{800, 450};
            video = root->AddComponent<QuickYoutubeVideoManager>();
            video->refRect = rect;
            video->pageUrl = videopages::ViewerAddress("/opt/vandrel/assets", "abc_123", true, true);
            video->YoutubeHtmlString2 = videopages::EmbedHtml2("https://video.example/embed/", "abc_123");
            video->embedBaseURL = "https://video.example/";
            video->factory = &views;
            message = root->CreateChild("videoMessage")->AddComponent<engine::Label>();
            video->messageText = message;

            engine::GameObject* music = screen.Root().CreateChild("music");
            sound = music->AddComponent<core::SoundManager>();
            sound->gameMusicAS = core::SoundManager::MakeMusicSource(*music, engine::AudioClip{"theme", 60});
            // The pop-up gets no label, so a failed start shows only in the log.
            popup = music->AddComponent<QuickYoutubePlayerManager>();
            popup->soundManager = sound;
            popup->youtubeId = "abc_123";
            popup->assetsDir = "/opt/vandrel/assets";
            popup->factory = &views;
        });
        driver = std::make_unique<engine::Driver>(*engine);
        RegisterWebViewOp(*driver, views);
        engine->Step(1);
    }

    // The members are pasted in behind the op, so the text must begin with a comma, as in
    // ,"finish":200. One frame runs after the driver has answered, which gives the managers a
    // chance to act before the caller checks.
    rapidjson::Document Ask(const std::string& members = "") {
        rapidjson::Document answer;
        answer.Parse(driver->Handle(R"({"id":1,"op":"webview")" + members + "}").c_str());
        engine->Step(1);
        return answer;
    }

    // Counts lines, not occurrences, among the last 20000. The tests do not clear the log between
    // steps, so the numbers add up from one step to the next.
    int Logged(const std::string& text) {
        int n = 0;
        for (const auto& line : log.Tail(20000))
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }

    // The engine and driver keep using the log, audio and factory; declared first, these are
    // destroyed last.
    engine::Log log;
    engine::HeadlessAudio audio;
    engine::FakeWebViewFactory views;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Driver> driver;
    engine::GameObject* rect = nullptr;
    QuickYoutubeVideoManager* video = nullptr;
    QuickYoutubePlayerManager* popup = nullptr;
    core::SoundManager* sound = nullptr;
    engine::Label* message = nullptr;

    engine::FakeWebView& Newest() {
        // back() on an empty vector is undefined, so a missing view fails the test with a message
        // instead.
        if (views.live.empty()) throw std::runtime_error("no web view is open");
        return *views.live.back();
    }
};

TEST_F(VideoManagersTest, StartViewShowsThePackagedPageOverItsRectangleAndFollowsIt) {
    video->StartView();
    engine->Step(1);
    engine::FakeWebView* view = &Newest();
    EXPECT_EQ(view->Url(), "file:///opt/vandrel/assets/web/YoutubeViewer.html?v=abc_123&autoplay=1&info=1");
    EXPECT_FALSE(view->calls.scrollH || view->calls.scrollV);
    EXPECT_TRUE(view->calls.external);
    EXPECT_FALSE(view->calls.back);
    EXPECT_FLOAT_EQ(view->calls.fadeSeconds, 0.4f);
    EXPECT_EQ(view->calls.background, (engine::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(view->Frame().width, 800);
    // The rectangle changes while the view is open, and one frame is enough for the view's width
    // to go from 800 to 600.
    rect->rect.sizeDelta = engine::Vec2{600, 300};
    engine->Step(1);
    EXPECT_FLOAT_EQ(view->Frame().width, 600) << "the view follows its rectangle";

    video->LoadHtml();
    EXPECT_EQ(view->calls.baseUrl, "https://video.example/");
    EXPECT_NE(view->calls.html.find("https://video.example/embed/abc_123"), std::string::npos);
    video->StopView();
    EXPECT_TRUE(views.live.empty());
}

TEST_F(VideoManagersTest, OnlyVideoOverIsHandledAndOnlyAScoreOfOneReloads) {
    video->StartView();
    engine->Step(1);
    // reloads and scoreLines are running totals. After score=1 they stand at 1 and 1; score=10
    // adds a score line but no reload, so the score is compared whole and not by its first digit.
    // "video-overs" adds nothing, so the name is matched whole too, while a slash after
    // "video-over" is accepted and brings the second reload.
    const struct {
        const char* message;
        int reloads;
        int scoreLines;
    } cases[] = {
        {"vandrel://video-over?score=1", 1, 1},
        {"vandrel://video-over?score=0", 1, 2},
        {"vandrel://video-over?score=10", 1, 3},
        {"vandrel://video-over", 1, 4},  // no score: logged as empty, no reload
        {"vandrel://player-closed?score=1", 1, 4},
        {"vandrel://video-overs?score=1", 1, 4},
        {"vandrel://video-over/?score=1", 2, 5},
    };
    for (const auto& c : cases) {
        rapidjson::Document answer = Ask(std::string(R"(,"message":")") + c.message + "\"");
        ASSERT_TRUE(answer["ok"].GetBool());
        EXPECT_EQ(Newest().calls.reloads, c.reloads) << c.message;
        EXPECT_EQ(Logged("Your final score is: "), c.scoreLines) << c.message;
    }
    EXPECT_EQ(Logged("Your final score is: 10"), 1);
}

TEST_F(VideoManagersTest, ClosingThePopUpAlwaysUnmutesTheMusic) {
    // Opened muting (full screen) and opened without muting (custom window): both unmute on close.
    popup->OnFullYoutube();
    EXPECT_TRUE(sound->gameMusicAS->mute);
    EXPECT_FLOAT_EQ(Newest().Frame().width, 1080);
    EXPECT_NE(Newest().Url().find("popup=1"), std::string::npos);
    Ask(R"(,"message":"vandrel://player-closed?reason=closed")");
    EXPECT_FALSE(sound->gameMusicAS->mute);
    EXPECT_TRUE(views.live.empty()) << "the player is gone once closed";
    EXPECT_EQ(Logged("Message Received vandrel://player-closed?reason=closed"), 1);

    sound->gameMusicAS->SetMute(true);  // muted by the player's own sound toggle
    popup->width = 500;
    popup->height = 300;
    popup->OnCustomYoutube();
    EXPECT_FLOAT_EQ(Newest().Frame().width, 500);
    // Centred in the 1080 width that the full player had above: (1080 - 500) / 2 = 290.
    EXPECT_FLOAT_EQ(Newest().Frame().x, 290);
    popup->CloseYouTube("closed");
    engine->Step(1);
    // Closing does not restore an earlier state: the mute set by hand above is lifted although
    // this window did not mute anything.
    EXPECT_FALSE(sound->gameMusicAS->mute);
}

TEST_F(VideoManagersTest, AViewThatCannotStartSaysSoAndGivesTheMusicBack) {
    views.failNext = "no display";
    popup->OnFullYoutube();
    EXPECT_TRUE(views.live.empty());
    EXPECT_FALSE(sound->gameMusicAS->mute);
    EXPECT_EQ(Logged("The video cannot be shown: no display"), 1);
    EXPECT_EQ(popup->messageText, nullptr);
    // Set again because failNext spoils one start only, which is also why the second StartView
    // below succeeds.
    views.failNext = "no display";
    video->StartView();
    EXPECT_EQ(message->text, "^video_unavailable");
    video->StartView();
    EXPECT_EQ(views.live.size(), 1u) << "a later try opens the view";
    EXPECT_TRUE(message->text.empty());
}

TEST_F(VideoManagersTest, TheSelfStartingPlayerRunsTheStartScriptAndLogsItsResultEitherWay) {
    engine::FakeWebView view;
    views.live.push_back(&view);  // the driver answers the newest view
    YoutubeTempManager* temp = nullptr;
    // Added to a screen that already runs, so webView and pageUrl must be set before the next
    // Step, after which the page counts as loaded once.
    temp = engine->MainScreen().Root().CreateChild("tempPlayer")->AddComponent<YoutubeTempManager>();
    temp->webView = &view;
    temp->pageUrl = videopages::ViewerAddress("/opt/vandrel/assets", "abc_123", true, false);
    engine->Step(1);
    EXPECT_EQ(view.calls.loads, 1);
    EXPECT_EQ(Logged("Video page: file:///opt/vandrel/assets/web/YoutubeViewer.html"), 1);
    // The address is logged without its query, so the video id stays out of the log.
    EXPECT_EQ(Logged("?v="), 0);

    // Finishing the page makes the manager run its start script, and script_result is the answer
    // that script gets. Code "0" logs the data after "Game Started!"; the "1" further down logs it
    // as something gone wrong.
    Ask(R"(,"script_result":{"code":"0","data":"playing"},"finish":200)");
    engine->Step(1);
    ASSERT_EQ(view.calls.scripts.size(), 1u);
    EXPECT_EQ(view.calls.scripts[0], "onYouTubeIframeAPIReady();");
    EXPECT_EQ(Logged("Game Started!  playing"), 1);

    Ask(R"(,"script_result":{"code":"1","data":"ReferenceError"},"finish":200)");
    engine->Step(1);
    EXPECT_EQ(Logged("Something goes wrong: ReferenceError"), 1);
    Ask(R"(,"message":"vandrel://video-over?score=1")");
    EXPECT_EQ(view.calls.reloads, 1) << "the same message handler";
    // The view is a local and ends before the fixture's members, so its place in the live list and
    // its callback are given up first.
    std::erase(views.live, &view);
    view.onGone = nullptr;
}

}  // namespace
