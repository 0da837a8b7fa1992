#include "api/ApiServices.h"

#include "engine/Services.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

void ApiServices::Set(engine::Services& s, std::string serviceBaseURL)
{
    services = &s;
    // Paths begin with "/": a trailing slash of the setting would double it.
    while (!serviceBaseURL.empty() && serviceBaseURL.back() == '/')
        serviceBaseURL.pop_back();
    baseURL = std::move(serviceBaseURL);
}

bool ApiServices::IsSet()
{
    return services != nullptr;
}

engine::Services& ApiServices::Get()
{
    if (!services) {
        std::fprintf(stderr, "API: a server call started before API::Configure(services, serviceBaseURL)\n");
        std::abort();
    }
    return *services;
}

const std::string& ApiServices::BaseURL()
{
    return baseURL;
}
