// The game client: arguments, backends, the frame loop. Nothing else.
#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "api/API.h"
#include "api/driver/ApiCallOp.h"
#include "api/records/ApiRecords.h"
#include "app/Version.h"
#include "core/DriverOps.h"
#include "core/PrefKeys.h"
#include "core/RecordRegistry.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "engage/PushDriverOp.h"
#include "engage/PushPlatform.h"
#include "engage/ReviewDriverOp.h"
#include "engage/ServerPushService.h"
#include "engage/WebViewDriverOp.h"
#include "engage/WebViewPlatform.h"
#include "engine/Engine.h"
#include "engine/LaunchOptions.h"
#include "engine/driver/Driver.h"
#include "engine/services/DesktopNotifier.h"
#include "engine/services/FakeReviewService.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "profile/ProfileDriverOps.h"
#include "profile/ProfilePlatform.h"
#include "quiz/QuizDriverOps.h"
#include "screens/MainScreen.h"
#ifdef VANDREL_HAS_FRONTEND
#include "frontend/ClipboardShareSheet.h"
#include "frontend/DesktopNotifications.h"
#include "frontend/Frontend.h"
#include "frontend/FrontendOps.h"
#include "frontend/webview/HelperWebView.h"
#endif

namespace {

// Links the signal handler to the frame loop, which gets its address. The handler does nothing but
// store to it, because very little else is allowed inside a signal handler.
std::atomic<bool> stopRequested{false};

// A start that cannot go on: one clear line on standard error and, where the player launched the
// game from a desktop (so no terminal shows that line), a message box saying the same.
int StartupFailure(engine::Log& log, const std::string& message, int code, bool desktop) {
    std::cerr << "vandrel: " << message << "\n";
    log.SetEcho(false);
    log.Error(message);
#ifdef VANDREL_HAS_FRONTEND
    if (desktop) frontend::ShowStartupError(message);
#else
    (void)desktop;
#endif
    return code;
}

extern "C" void OnSignal(int) { stopRequested.store(true); }

}  // namespace

int main(int argc, char** argv) {
    // Whatever the client or its libraries write is the player's alone.
    ::umask(077);
    engine::LaunchOptions options;
    uint64_t seed = 0;
    CLI::App cli{"Vandrel: the game client"};
    cli.set_version_flag("--version", "vandrel " VANDREL_VERSION);
    cli.add_flag("--headless", options.headless, "Run without a window");
    bool verbose = false;
    cli.add_flag("--verbose", verbose, "Also show every request and answer body on standard error and in the log file");
    cli.add_flag("--driver", options.driver, "Take automation commands on standard input (on a virtual clock)");
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the preference and credential stores and of the player's settings.json "
                   "(created if missing; default when installed: $XDG_DATA_HOME/vandrel and $XDG_CONFIG_HOME/vandrel)");
    cli.add_option("--server", options.server,
                   "Game server origin, https://HOST[:PORT] (http only to a loopback host); replaces serviceBaseURL of "
                   "the settings");
    auto* seedOption = cli.add_option("--seed", seed, "Seed of every random source");
    cli.add_option("--system-language", options.systemLanguage, "System language the device reports");
    cli.add_option("--request-timeout", options.requestTimeout, "Seconds before an HTTP request fails")
        ->check(CLI::PositiveNumber);
    cli.add_option("--settings", options.settings, "Settings file")->check(CLI::ExistingFile);
    cli.add_option("--assets", options.assets, "Assets folder")->check(CLI::ExistingDirectory);
    std::string push;
    cli.add_option("--push", push,
                   "Push messages: \"server\" (the game server's channel; the default without --driver) or \"fake\" "
                   "(answered by the driver's push op; the default with --driver)")
        ->check(CLI::IsMember({"server", "fake"}));
    CLI11_PARSE(cli, argc, argv);
    if (seedOption->count() > 0) options.seed = seed;
    // Before any window opens: a mistyped address is the commonest start-up error.
    if (!options.server.empty()) {
        if (const std::string why = core::Settings::CheckServiceBaseUrl(options.server); !why.empty()) {
            std::cerr << "vandrel: --server " << options.server << ": " << why
                      << " (give the game server as https://HOST[:PORT], or http://127.0.0.1:PORT for a local one)\n";
            return 2;
        }
    }
    options.assets = engine::FindAssetsDir(options.assets);

    engine::Log& log = engine::Log::Shared();
    log.SetVerbose(verbose);
    const engine::PlayerFolders folders = engine::ResolvePlayerFolders(options.dataDir, engine::ExecutableDir());
    options.dataDir = folders.data.string();
    options.configDir = folders.config.string();
    try {
        engine::CreatePrivateFolder(folders.data);
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "vandrel: cannot create the data folder " << options.dataDir << ": " << e.code().message() << "\n";
        return 1;
    }
    // A launch from the desktop's menu has no terminal: the log also goes to a file of its own.
    try {
        engine::CreatePrivateFolder(folders.state);
        if (!log.SetFile(folders.state / "vandrel.log"))
            log.Warning("Cannot write the log file in " + folders.state.string());
    } catch (const std::filesystem::filesystem_error& e) {
        log.Warning("Cannot create the folder of the log file " + folders.state.string() + ": " + e.code().message());
    }
    const std::filesystem::path windowPlaceFile = folders.config / "window.json";
    log.Info("Player data in " + options.dataDir + ", player settings in " +
             (folders.config / "settings.json").string());
#ifdef VANDREL_HAS_FRONTEND
    // Made before the engine and gone after it: the engine's audio sources report to it.
    std::unique_ptr<frontend::Frontend> window;
    if (!options.headless) {
        frontend::FrontendOptions windowOptions;
        windowOptions.assets = options.assets;
        windowOptions.window.vsync = false;  // the frame loop keeps its own pace
        windowOptions.window.place = frontend::WindowPlace::Load(windowPlaceFile);
        windowOptions.displayFile = folders.config / "display.json";
        std::string why;
        window = frontend::Frontend::Open(windowOptions, why);
        // Without a window a player sees nothing at all: say so and stop, never run on unseen.
        if (!window)
            return StartupFailure(log,
                                  "Cannot open the game's window (" + why +
                                      "). Start Vandrel from a desktop session, or give --headless to run it "
                                      "without a window.",
                                  1, true);
    }
    // The window opens where the player left it, at its size, filling the screen if it did.
    struct RememberPlace {
        frontend::Frontend* window;
        std::filesystem::path file;
        ~RememberPlace() {
            if (window != nullptr) window->Window().Place().Save(file);
        }
    } rememberPlace{window.get(), windowPlaceFile};
#else
    if (!options.headless) {
        std::cerr << "vandrel: this build has no window; give --headless to run it without one\n";
        return 1;
    }
#endif

    // Settings, the live QuickData and every real service; a bad setting ends start-up with 2.
    std::unique_ptr<core::Startup> startup;
    const bool desktop = !options.headless && !options.driver;
    try {
        startup = std::make_unique<core::Startup>(options);
    } catch (const core::SettingsError& e) {
        return StartupFailure(log, std::string(e.what()) + ". Mend or remove the file named, then start Vandrel again.",
                              2, desktop);
    } catch (const std::exception& e) {
        return StartupFailure(log, e.what(), 1, desktop);
    }
    engine::Services services = startup->Bundle();
    services.log = &log;
    // Without a window the display choices are only held, and kept in the same file.
    engine::DisplayChoices heldDisplay(folders.config / "display.json");
    services.display = &heldDisplay;
#ifdef VANDREL_HAS_FRONTEND
    if (window) services.audio = &window->Audio();
    if (window) services.display = &window->Display();
    // Web views in the window are a real browser over it; headless they are the driver's fakes.
    std::unique_ptr<frontend::HelperWebViewFactory> webViews;
    if (window) {
        const char* helper = std::getenv("VANDREL_WEBVIEW_HELPER");
        frontend::Frontend* w = window.get();
        webViews = std::make_unique<frontend::HelperWebViewFactory>(
            helper != nullptr && *helper != '\0' ? std::filesystem::path(helper)
                                                 : frontend::HelperWebViewFactory::DefaultHelper(),
            frontend::HelperWebViewFactory::Over(w->Window().Window(), [w] { return w->Window().InputViewport(); }));
        WebViewPlatform::Install(webViews.get());
    }
#endif

    // Push messages: the game server's channel, shown on the desktop; or the fake the driver answers.
    std::unique_ptr<engine::DesktopNotifier> notifier;
    std::unique_ptr<ServerPushService> pushChannel;
    if (push.empty()) push = options.driver ? "fake" : "server";
    if (push == "server") {
#ifdef VANDREL_HAS_FRONTEND
        notifier = std::make_unique<frontend::DesktopNotifications>(&log);
#endif
        ServerPushOptions pushOptions;
        pushOptions.serviceBaseURL = startup->settings.deployment.serviceBaseURL;
        pushOptions.dataDir = options.dataDir;
        pushOptions.http = services.http;
        pushOptions.prefs = services.prefs;
        pushOptions.notifier = notifier.get();
        pushOptions.log = &log;
        engine::PreferenceStore* prefs = services.prefs;
        pushOptions.playerToken = [prefs]() -> std::optional<std::string> {
            // A token only once the OTP has made it a session: a sign-in request alone stores one.
            if (prefs->GetInt(core::PrefKeys::IsLoggedIn) != 1) return std::nullopt;
            if (!prefs->HasKey(engine::PreferenceStore::kTokenKey)) return std::nullopt;
            return prefs->GetString(engine::PreferenceStore::kTokenKey);
        };
        pushOptions.readyToAsk = [prefs] { return prefs->GetInt(core::PrefKeys::IsLoggedIn) == 1; };
        pushChannel = std::make_unique<ServerPushService>(pushOptions);
        PushPlatform::Install(pushChannel.get());
    }
    struct Uninstall {
        ~Uninstall() { PushPlatform::Install(nullptr); }
    } uninstallPush;

    engine::EngineOptions engineOptions;
    engineOptions.virtualTime = options.driver;
    engineOptions.waitForTransfers = options.driver;

    // The game's main screen; the store's review service is the headless fake the driver answers.
    api::API::Configure(services, startup->settings.deployment.serviceBaseURL);
    engine::FakeReviewService review;
    screens::MainScreenSettings screenSettings;
    screenSettings.data = &startup->data;
    screenSettings.assetsDir = options.assets;
    screenSettings.reviewService = &review;
#ifdef VANDREL_HAS_FRONTEND
    // A window has a desktop: its own picker, crop view and clipboard; headless keeps the fakes.
    frontend::ClipboardShareSheet clipboardShare;
    if (window) {
        screenSettings.desktopPlugins = true;
        ProfilePlatform::Install(&clipboardShare);
    }
#endif
    engine::ScreenBuilder builder = screens::MainScreenBuilder(screenSettings);

    try {
        engine::Engine game(services, builder, engineOptions);
        startup->Attach(game);
#ifdef VANDREL_HAS_FRONTEND
        if (window) window->Attach(game);
#endif
        if (options.driver) {
            engine::Driver driver(game);
            core::RegisterDriverOps(driver, startup->services->prefs, core::RecordRegistry::Instance());
            api::ApiRecords::Register(core::RecordRegistry::Instance());
            api::ApiCallOp::Register(driver);
            RegisterQuizDriverOps(driver);
            RegisterReviewOp(driver, review);
            RegisterPushOp(driver);
            RegisterProfilePluginOps(driver);
            RegisterWebViewOp(driver);
#ifdef VANDREL_HAS_FRONTEND
            if (window) frontend::FrontendOps::Register(*window, driver);
#endif
            const int code = driver.Run(std::cin, std::cout);
            game.Shutdown();
            return code;
        }
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        log.Info(options.headless ? "Running headless" : "Running in a window");
        game.RunRealTime(&stopRequested);
        game.Shutdown();
    } catch (const std::exception& e) {
        std::cerr << "vandrel: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
