/*
 * Builds a small screen by hand around one splash component and drives it frame by frame against a
 * scripted picture server. A case calls Build with the address to download from, steps the engine
 * until the log says the splash was assigned, then looks at the textures, the overlay and the
 * animator state. The three cases cover a picture that arrives, one that does not, and no address
 * at all. The log doubles as the completion signal, so a line left by an earlier case would end
 * the wait too soon.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "core/LoadingOverlay.h"
#include "engage/OfferSplashManager.h"
#include "engine/Engine.h"
#include "engine/services/Png.h"
#include "engine/services/ServiceSet.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "testkit/ScriptedServer.h"
#include "testkit/Until.h"

namespace {

class OfferSplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // A random suffix keeps runs at the same time out of each other's folder, which TearDown
        // deletes whole.
        dataDir = std::filesystem::temp_directory_path() / ("vandrel-splash-" + std::to_string(seed()));
        engine::ServiceOptions options;
        options.dataDir = dataDir;
        services = std::make_unique<engine::ServiceSet>(options);
        services->log.SetEcho(false);
        services->log.Clear();  // the log is process-wide: start each case with an empty one
        // Five by four pixels at four bytes each make 80 bytes. The width of 5 is how the first
        // case later recognises the downloaded picture.
        engine::Texture picture{5, 4, std::vector<std::uint8_t>(5 * 4 * 4, 90)};
        const auto bytes = engine::Png::Encode(picture);
        server.Answer("/offer.png", std::string(bytes.begin(), bytes.end()), 200, "image/png");
    }

    void TearDown() override {
        // The engine was built on the services' bundle, so it goes before them, and the folder
        // goes last. The error code overload keeps a failed removal from throwing.
        engine.reset();
        services.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    void Build(const std::string& address) {
        engine = std::make_unique<engine::Engine>(
            services->Bundle(), [this, address](engine::Screen& screen, engine::Services&) {
                engine::GameObject* panel = screen.Root().CreateChild("offerSplashPanel");
                auto controller = std::make_shared<engine::AnimatorController>();
                controller->defaultState = "SplashIdle";
                engine::AnimatorController::State idle;
                idle.name = "SplashIdle";
                engine::AnimatorController::State shown;
                shown.name = "SplashShown";
                controller->states = {idle, shown};
                controller->transitions = {{"*", "On", "SplashShown"}, {"*", "Off", "SplashIdle"}};
                panel->AddComponent<engine::Animator>()->controller = controller;
                panel->CreateChild("closeButton")->AddComponent<engine::Button>();
                panel->CreateChild("splashPicture")->AddComponent<engine::RawImage>();
                engine::GameObject* image = panel->CreateChild("splashImage");
                image->AddComponent<engine::Image>();
                image->AddComponent<engine::Button>();
                overlay = screen.Root().CreateChild("loadingPanel");
                overlay->SetActive(false);
                splash = panel->AddComponent<OfferSplashManager>();
                OfferSplashManager::Fields().Bind(*splash, *panel, "OfferSplashManager");
                splash->splashPanelAnimator = panel->GetComponent<engine::Animator>();
                // The callback reads the overlay member when it is called, so the overlay is
                // created above. Holding the connection in the fixture lets it outlive this
                // builder.
                overlayConnection = core::LoadingOverlay::Connect([this](bool up) { overlay->SetActive(up); });
                splash->defaultSplash = defaultSplash;
                splash->offerSplashImageURL = address;
            });
        services->AttachTo(*engine);
        // One step is enough for the component to raise the overlay or, with no address, to assign
        // the default; the cases check this right after Build.
        engine->Step(1);
    }

    bool RunUntil(const std::function<bool()>& done) {
        return testkit::StepUntil(done, [this] { engine->Step(1); });
    }

    bool Assigned() { return services->log.Contains("SPLASH ASIGNED"); }

    testkit::ScriptedServer server;
    std::filesystem::path dataDir;
    std::unique_ptr<engine::ServiceSet> services;
    std::unique_ptr<engine::Engine> engine;
    // A texture left as constructed is enough, as the cases compare the pointer and not the
    // pixels.
    std::shared_ptr<engine::Texture> defaultSplash = std::make_shared<engine::Texture>();
    engine::GameObject* overlay = nullptr;
    core::LoadingOverlay::Connection overlayConnection;
    OfferSplashManager* splash = nullptr;
};

TEST_F(OfferSplashTest, TheDownloadedOfferIsShownUnderTheOverlayUntilItArrives) {
    Build(server.BaseUrl() + "/offer.png");
    EXPECT_TRUE(overlay->ActiveSelf()) << "the overlay stands while the picture loads";
    ASSERT_TRUE(RunUntil([this] { return Assigned(); }));
    EXPECT_FALSE(overlay->ActiveSelf());
    ASSERT_NE(splash->splashPicture->texture, nullptr);
    EXPECT_EQ(splash->splashPicture->texture->width, 5);
    EXPECT_EQ(splash->splashImage->sprite, server.BaseUrl() + "/offer.png");
    EXPECT_EQ(splash->splashImage->texture, splash->splashPicture->texture)
        << "the sprite is cut from the same picture";
}

TEST_F(OfferSplashTest, AFailedDownloadStillShowsThePanelWithTheDefault) {
    Build(server.BaseUrl() + "/missing.png");
    ASSERT_TRUE(RunUntil([this] { return Assigned(); }));
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_EQ(splash->splashPicture->texture, defaultSplash);
    EXPECT_EQ(splash->splashImage->texture, defaultSplash);

    // The panel still opens after a failed download, and the close button takes it back to
    // SplashIdle without a frame step in between.
    splash->ShowOffersSplasah("On");
    EXPECT_TRUE(splash->splashPanelAnimator->IsInState("SplashShown"));
    splash->closeButton->Click();
    EXPECT_TRUE(splash->splashPanelAnimator->IsInState("SplashIdle"));
}

TEST_F(OfferSplashTest, WithoutAnAddressTheDefaultShowsAtOnceAndTheOverlayStaysDown) {
    Build("");
    EXPECT_TRUE(Assigned());
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_EQ(splash->splashPicture->texture, defaultSplash);
}

}  // namespace
