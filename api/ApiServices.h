#pragma once

#include "engine/Services.h"

#include <optional>
#include <string>

namespace api {

// The services and server address the calls use: those given to
// API::Configure, else the running engine's services and the settings'
// serviceBaseURL, read when a call starts.
class ApiServices {
public:
    static void Set(const engine::Services& services, std::string serviceBaseURL);
    static void Clear();
    static bool IsSet();
    // Fails loudly when there is neither a configuration nor a running
    // engine with HTTP, prefs, log and device: a wiring fault.
    static engine::Services& Get();
    static std::string BaseURL();
    // A configured address is replaced; otherwise the settings' one is read anyway.
    static void SetBaseURL(std::string serviceBaseURL) {
        if (baseURL) baseURL = std::move(serviceBaseURL);
    }

private:
    static inline std::optional<engine::Services> services;
    static inline std::optional<std::string> baseURL;
};

}  // namespace api
