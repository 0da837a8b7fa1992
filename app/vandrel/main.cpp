// The game client: arguments, backends, the frame loop. Nothing else.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "api/ApiCallOp.h"
#include "api/ApiRecords.h"
#include "app/vandrel/PlaceholderScreen.h"
#ifdef VANDREL_HAS_MAIN_SCREEN
#include "api/API.h"
#include "engage/ReviewDriverOp.h"
#include "engine/services/FakeReviewService.h"
#include "profile/ProfileDriverOps.h"
#include "profile/ProfilePlatform.h"
#include "quiz/QuizDriverOps.h"
#include "screens/MainScreen.h"
#endif
#include "core/DriverOps.h"
#include "engage/ReviewDriverOp.h"
#include "core/RecordRegistry.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "engine/Engine.h"
#include "engine/LaunchOptions.h"
#include "engine/driver/Driver.h"
#include "engine/services/Log.h"
#ifdef VANDREL_HAS_FRONTEND
#include "frontend/ClipboardShareSheet.h"
#include "frontend/Frontend.h"
#include "frontend/FrontendOps.h"
#endif

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnSignal(int) { stopRequested.store(true); }

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vandrel";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vandrel";
  return (std::filesystem::temp_directory_path() / "vandrel").string();
}

}  // namespace

int main(int argc, char** argv) {
  engine::LaunchOptions options;
  uint64_t seed = 0;
  CLI::App cli{"Vandrel: the game client"};
  cli.add_flag("--headless", options.headless, "Run without a window");
  cli.add_flag("--driver", options.driver, "Take automation commands on standard input (on a virtual clock)");
  cli.add_option("--data-dir", options.dataDir, "Folder of the preference and credential stores (created if missing)");
  cli.add_option("--server", options.server, "Game server origin; replaces serviceBaseURL of the settings");
  auto* seedOption = cli.add_option("--seed", seed, "Seed of every random source");
  cli.add_option("--system-language", options.systemLanguage, "System language the device reports");
  cli.add_option("--request-timeout", options.requestTimeout, "Seconds before an HTTP request fails")
      ->check(CLI::PositiveNumber);
  cli.add_option("--settings", options.settings, "Settings file")->check(CLI::ExistingFile);
  cli.add_option("--assets", options.assets, "Assets folder")->check(CLI::ExistingDirectory);
  bool demoScreen = false;
  cli.add_flag("--demo-screen", demoScreen, "The engine's small demonstration screen instead of the game's");
  CLI11_PARSE(cli, argc, argv);
  if (seedOption->count() > 0) options.seed = seed;
  options.assets = engine::FindAssetsDir(options.assets);

  engine::Log& log = engine::Log::Shared();
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    std::cerr << "vandrel: cannot create the data folder " << options.dataDir << ": " << ec.message() << "\n";
    return 1;
  }
#ifdef VANDREL_HAS_FRONTEND
  // Made before the engine and gone after it: the engine's audio sources report to it.
  std::unique_ptr<frontend::Frontend> window;
  if (!options.headless) {
    frontend::FrontendOptions windowOptions;
    windowOptions.assets = options.assets;
    windowOptions.window.vsync = false;  // the frame loop keeps its own pace
    std::string why;
    window = frontend::Frontend::Open(windowOptions, why);
    if (!window) {
      log.Warning("Cannot open the window (" + why + "): running headless.");
      options.headless = true;
    }
  }
#else
  if (!options.headless) {
    log.Warning("This build has no window; running headless (Ctrl+C to stop).");
    options.headless = true;
  }
#endif

  // Settings, the live QuickData and every real service; a bad setting ends start-up with 2.
  std::unique_ptr<core::Startup> startup;
  try {
    startup = std::make_unique<core::Startup>(options);
  } catch (const core::SettingsError& e) {
    std::cerr << "vandrel: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "vandrel: " << e.what() << "\n";
    return 1;
  }
  engine::Services services = startup->Bundle();
  services.log = &log;
#ifdef VANDREL_HAS_FRONTEND
  if (window) services.audio = &window->Audio();
#endif

  engine::EngineOptions engineOptions;
  engineOptions.virtualTime = options.driver;
  engineOptions.waitForTransfers = options.driver;

#ifdef VANDREL_HAS_MAIN_SCREEN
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
#else
  engine::ScreenBuilder builder = app::BuildPlaceholderScreen;
#endif
  if (demoScreen) builder = app::BuildPlaceholderScreen;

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
#ifdef VANDREL_HAS_MAIN_SCREEN
      RegisterQuizDriverOps(driver);
      RegisterReviewOp(driver, review);
      RegisterProfilePluginOps(driver);
#else
      RegisterReviewOp(driver);
#endif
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
