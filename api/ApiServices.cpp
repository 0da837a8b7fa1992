/*
 * Picks the services and address that server calls use, looked up anew each time. Set and Clear
 * change both halves together; Get and BaseURL then fall back separately.
 */
#include "api/ApiServices.h"

#include "core/Constraints.h"
#include "engine/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace api {

void ApiServices::Set(const engine::Services& s, std::string serviceBaseURL) {
    services = s;
    baseURL = std::move(serviceBaseURL);
}

void ApiServices::Clear() {
    services.reset();
    baseURL.reset();
}

bool ApiServices::IsSet() { return services.has_value(); }

engine::Services& ApiServices::Get() {
    engine::Services* chosen = nullptr;
    if (services)
        chosen = &*services;
    else if (auto* running = engine::Engine::Current())
        chosen = &running->services;
    // A stored configuration is taken whole: if it lacks one of these four, the running engine's
    // is not tried instead.
    if (!chosen || !chosen->http || !chosen->prefs || !chosen->log || !chosen->device) {
        std::fprintf(stderr,
                     "API: a server call needs HTTP, prefs, log and device services: call API::Configure or run an "
                     "Engine with them\n");
        std::abort();
    }
    return *chosen;
}

std::string ApiServices::BaseURL() {
    std::string url = baseURL ? *baseURL : core::Constraints::serviceBaseURL;
    // Paths begin with "/": a trailing slash of the setting would double it.
    while (!url.empty() && url.back() == '/') url.pop_back();
    // An address ending in "v1//" comes out ending in "v1".
    return url;
}

}  // namespace api
