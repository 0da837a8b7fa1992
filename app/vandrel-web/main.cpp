// The game client in a browser page: the page's platform services, the frame loop on
// requestAnimationFrame, and with ?driver=1 the automation protocol as window.vandrelDriver.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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
#include "engine/services/FakeReviewService.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "frontend/Frontend.h"
#include "frontend/FrontendOps.h"
#include "frontend/web/WebPage.h"
#include "frontend/web/WebPlatform.h"
#include "profile/ProfileDriverOps.h"
#include "profile/ProfilePlatform.h"
#include "quiz/QuizDriverOps.h"
#include "screens/MainScreen.h"

namespace {

// Everything the page keeps alive between frames; it lives as long as the page.
struct Game {
    std::unique_ptr<frontend::Frontend> window;
    std::unique_ptr<core::Startup> startup;
    std::unique_ptr<frontend::web::WebPlatform> platform;
    std::unique_ptr<ServerPushService> push;
    engine::FakeReviewService review;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Driver> driver;
    std::string reply;
};

Game* game = nullptr;

void RunFrame() {
    if (game->engine->QuitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    game->engine->Frame();
}

// The reference rectangle [x, y, w, h] (origin lower left) in CSS pixels of the page, origin top left.
void AddPageRect(std::string& reply) {
    rapidjson::Document doc;
    if (doc.Parse(reply.c_str()).HasParseError() || !doc.IsObject() || !doc.HasMember("rect")) return;
    const auto& rect = doc["rect"];
    if (!rect.IsArray() || rect.Size() != 4) return;
    float r[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) r[i] = rect[i].GetFloat();
    const frontend::PixelRect p = game->window->Window().InputViewport().ToPixels(r[0], r[1], r[2], r[3]);
    const frontend::web::CanvasOrigin origin = frontend::web::CanvasPosition();
    rapidjson::Value page(rapidjson::kArrayType);
    for (float v : {origin.x + p.x, origin.y + p.y, p.w, p.h}) page.PushBack(v, doc.GetAllocator());
    // The window's own answer is in its pixels; the page's is where the canvas stands on the page.
    doc.RemoveMember("pageRect");
    doc.AddMember("pageRect", page, doc.GetAllocator());
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    writer.SetMaxDecimalPlaces(6);
    doc.Accept(writer);
    reply = out.GetString();
}

}  // namespace

extern "C" {

// window.vandrelDriver(line): one request line in, one answer line out (docs/driver.md).
EMSCRIPTEN_KEEPALIVE const char* vandrel_driver_line(const char* line) {
    if (game == nullptr || !game->driver) return "{\"id\":null,\"ok\":false,\"error\":\"the driver is not on\"}";
    const std::string request = line != nullptr ? line : "";
    game->reply = game->driver->Handle(request);
    rapidjson::Document doc;
    if (!doc.Parse(request.c_str()).HasParseError() && doc.IsObject() && doc.HasMember("op") && doc["op"].IsString() &&
        std::string(doc["op"].GetString()) == "get")
        AddPageRect(game->reply);
    return game->reply.c_str();
}
}

int main() {
    namespace web = frontend::web;
    engine::Log& log = engine::Log::Shared();
    engine::LaunchOptions options;
    options.driver = web::QueryParam("driver") == "1";
    options.assets = "/assets";
    options.dataDir = web::kDataDir;
    options.configDir = web::kDataDir;
    options.server = web::PageOrigin();
    options.systemLanguage = web::BrowserLanguage();
    if (const std::string seed = web::QueryParam("seed"); !seed.empty()) options.seed = std::stoull(seed);
    if (const std::string why = core::Settings::CheckServiceBaseUrl(options.server); !why.empty()) {
        web::ShowProblem("insecure", options.server + ": " + why);
        return 1;
    }

    game = new Game();
    frontend::FrontendOptions windowOptions;
    windowOptions.assets = options.assets;
    windowOptions.window.vsync = false;
    web::PageSize(windowOptions.window.width, windowOptions.window.height);
    std::string why;
    game->window = frontend::Frontend::Open(windowOptions, why);
    if (!game->window) {
        web::ShowProblem("nocanvas", why);
        return 1;
    }
    try {
        game->startup = std::make_unique<core::Startup>(options);
    } catch (const std::exception& e) {
        web::ShowProblem("start", e.what());
        return 1;
    }
    engine::Services services = game->startup->Bundle();
    services.log = &log;
    services.audio = &game->window->Audio();

    // The page's own web views, share, picker and push; the driver keeps the fakes it answers
    // unless ?platform=page.
    game->platform = std::make_unique<web::WebPlatform>(*game->window, services, game->startup->settings);
    const bool pagePlatform = !options.driver || web::QueryParam("platform") == "page";
    if (pagePlatform) game->platform->Install();

    // Push messages: the game server's stream; under the driver its fake, unless ?push=server.
    if (const std::string push = web::QueryParam("push"); push == "server" || (push.empty() && !options.driver)) {
        ServerPushOptions pushOptions;
        pushOptions.serviceBaseURL = game->startup->settings.deployment.serviceBaseURL;
        pushOptions.dataDir = options.dataDir;
        pushOptions.http = services.http;
        pushOptions.prefs = services.prefs;
        pushOptions.notifier = &game->platform->Notifier();
        pushOptions.log = &log;
        engine::PreferenceStore* prefs = services.prefs;
        pushOptions.playerToken = [prefs]() -> std::optional<std::string> {
            // A token only once the OTP has made it a session: a sign-in request alone stores one.
            if (prefs->GetInt(core::PrefKeys::IsLoggedIn) != 1) return std::nullopt;
            if (!prefs->HasKey(engine::PreferenceStore::kTokenKey)) return std::nullopt;
            return prefs->GetString(engine::PreferenceStore::kTokenKey);
        };
        pushOptions.readyToAsk = [prefs] { return prefs->GetInt(core::PrefKeys::IsLoggedIn) == 1; };
        game->push = std::make_unique<ServerPushService>(pushOptions);
        PushPlatform::Install(game->push.get());
    }

    engine::EngineOptions engineOptions;
    engineOptions.virtualTime = options.driver;
    engineOptions.waitForTransfers = options.driver;
    api::API::Configure(services, game->startup->settings.deployment.serviceBaseURL);
    screens::MainScreenSettings screenSettings;
    screenSettings.data = &game->startup->data;
    screenSettings.assetsDir = options.assets;
    screenSettings.reviewService = &game->review;
    screenSettings.desktopPlugins = false;
    game->engine =
        std::make_unique<engine::Engine>(services, screens::MainScreenBuilder(screenSettings), engineOptions);
    game->startup->Attach(*game->engine);
    game->window->Attach(*game->engine);
    web::Ready();
    log.Info(std::string("Running in the page (") + (options.driver ? "driver" : "player") + ")");

    if (options.driver) {
        game->driver = std::make_unique<engine::Driver>(*game->engine);
        engine::Driver& d = *game->driver;
        core::RegisterDriverOps(d, game->startup->services->prefs, core::RecordRegistry::Instance());
        api::ApiRecords::Register(core::RecordRegistry::Instance());
        api::ApiCallOp::Register(d);
        RegisterQuizDriverOps(d);
        RegisterReviewOp(d, game->review);
        RegisterPushOp(d);
        RegisterProfilePluginOps(d);
        RegisterWebViewOp(d);
        frontend::FrontendOps::Register(*game->window, d);
        web::DriverReady();
        return 0;  // the page calls in; the runtime stays
    }
    emscripten_set_main_loop(RunFrame, 0, false);
    return 0;
}
