/*
 * Builds the services in member order and lends them out as raw pointers, so the set must outlive
 * the bundle's users. The shared log outlives the set, so the constructor lends it a redactor and
 * the destructor takes it back.
 */
#include "engine/services/ServiceSet.h"

#include "engine/Engine.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/Redaction.h"

namespace engine {

namespace {

// Runs inside the initializer list, so the folder is prepared before the store opens in it.
std::filesystem::path PreparedDataDir(const std::filesystem::path& dir) {
    AtomicFile::PrivateFolder(dir);
    return dir;
}

HttpClientOptions HttpOptions(const ServiceOptions& o) {
    HttpClientOptions h;
    h.timeoutSeconds = o.requestTimeoutSeconds;
    h.caFile = o.caFile;
    h.userAgent = "Vandrel/" + o.applicationVersion;
    return h;
}

}  // namespace

ServiceSet::ServiceSet(const ServiceOptions& o)
    : log(Log::Shared()),
      prefs(PreparedDataDir(o.dataDir)),
      http(HttpOptions(o)),
      device(DeviceOptions{o.dataDir, o.applicationVersion, o.applicationIdentifier, o.versionCode, o.systemLanguage,
                           o.headless}),
      random(o.seed),
      dates(o.culture),
      sound(prefs) {
    // In the log itself, so that no caller can forget it; the stored token is
    // looked up per line because sign-in changes it.
    log.SetRedactor([this](std::string_view line) { return Redaction::Apply(line, prefs.CurrentToken()); });
    // Comes after SetRedactor, so this warning is already masked.
    if (!prefs.Credentials().LoadProblem().empty()) log.Warning(prefs.Credentials().LoadProblem());
}

// The body runs before prefs is destroyed, so the shared log never holds a redactor pointing at a
// dead store.
ServiceSet::~ServiceSet() {
    log.SetRedactor([](std::string_view line) { return Redaction::Apply(line); });
}

Services ServiceSet::Bundle() {
    Services s;
    s.prefs = &prefs;
    s.http = &http;
    s.log = &log;
    s.device = &device;
    s.random = &random;
    s.dates = &dates;
    s.network = &http;
    s.sound = &sound;
    return s;
}

// Both callbacks hold the engine by reference, so it must outlive their last call.
void ServiceSet::AttachTo(Engine& engine) {
    device.onOpenURL = [&engine](const std::string& url) { engine.OpenURL(url); };
    device.onQuit = [&engine] { engine.Quit(); };
}

}  // namespace engine
