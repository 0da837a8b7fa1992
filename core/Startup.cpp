/*
 * Turns the launch options into the state the client runs on. Settings are loaded first, with
 * command-line overrides laid on top, and the service options are then derived from the merged
 * result. The constructor publishes process-wide state that points into this object, and the
 * destructor withdraws it, so a Startup must outlive whatever uses the bound preference store.
 */
#include "core/Startup.h"

#include "core/Constraints.h"
#include "core/CoreRecords.h"
#include "core/RecordRegistry.h"
#include "core/UserManager.h"

namespace core {

std::filesystem::path Startup::SettingsPath(const engine::LaunchOptions& launch) {
    if (!launch.settings.empty()) return launch.settings;
    return std::filesystem::path(engine::FindAssetsDir(launch.assets)) / "settings.json";
}

namespace {

// The player's own settings.json in their config folder, when there is one.
std::filesystem::path PlayerSettingsFile(const engine::LaunchOptions& launch) {
    if (launch.configDir.empty()) return {};
    const auto file = std::filesystem::path(launch.configDir) / "settings.json";
    // The error_code overload does not throw, so a file whose status can't be read counts as
    // absent and the packaged settings stand alone.
    std::error_code ec;
    return std::filesystem::exists(file, ec) ? file : std::filesystem::path();
}

Settings LoadSettings(const engine::LaunchOptions& launch) {
    const auto packaged = Startup::SettingsPath(launch);
    const auto player = PlayerSettingsFile(launch);
    Settings s = player.empty() ? Settings::Load(packaged) : Settings::Load(packaged, player);
    if (!launch.server.empty()) s.OverrideServer(launch.server);
    // --request-timeout wins over the file when it was given.
    if (launch.requestTimeout != engine::LaunchOptions{}.requestTimeout) {
        // Written as a negated comparison so that NaN is rejected along with zero and negatives.
        if (!(launch.requestTimeout > 0)) throw SettingsError("--request-timeout must be a positive number of seconds");
        s.deployment.requestTimeoutSeconds = launch.requestTimeout;
    }
    return s;
}

engine::ServiceOptions ServiceOptionsOf(const engine::LaunchOptions& launch, const Settings& s) {
    engine::ServiceOptions o;
    o.dataDir = launch.dataDir.empty() ? std::filesystem::path("vandrel-data") : std::filesystem::path(launch.dataDir);
    o.seed = launch.seed;
    o.systemLanguage = launch.systemLanguage;
    // Read from the settings, not the launch options, because LoadSettings has already merged the
    // override.
    o.requestTimeoutSeconds = s.deployment.requestTimeoutSeconds;
    o.caFile = s.deployment.trustedCertificates;
    o.culture = s.deployment.culture;
    o.applicationVersion = s.deployment.applicationVersion;
    o.applicationIdentifier = s.deployment.applicationIdentifier;
    o.versionCode = s.deployment.versionCode;
    o.headless = launch.headless;
    return o;
}

}  // namespace

Startup::Startup(const engine::LaunchOptions& launch) : settings(LoadSettings(launch)), data(settings.quickData) {
    services = std::make_unique<engine::ServiceSet>(ServiceOptionsOf(launch, settings));
    settings.ApplyToConstraints();
    // Set even when the file does not exist yet, unlike PlayerSettingsFile, which returns an empty
    // path then.
    Constraints::playerSettingsFile =
        launch.configDir.empty() ? std::string() : (std::filesystem::path(launch.configDir) / "settings.json").string();
    UserManager::Bind(&services->prefs);
    RegisterCoreRecords(RecordRegistry::Instance(), data);
}

Startup::~Startup() {
    // Members are destroyed after this body, so the store is unbound while services still owns it.
    UserManager::Bind(nullptr);
    RecordRegistry::Instance().Unregister("QuickData");
}

void Startup::Attach(engine::Engine& engine) { services->AttachTo(engine); }

}  // namespace core
