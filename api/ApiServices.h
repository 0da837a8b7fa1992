#pragma once

#include <string>

namespace engine {
struct Services;
}

// The services and server address the calls use; set by API::Configure.
class ApiServices {
public:
    static void Set(engine::Services& services, std::string serviceBaseURL);
    static bool IsSet();
    // Fails loudly when API::Configure was never called: a wiring fault.
    static engine::Services& Get();
    static const std::string& BaseURL();

private:
    static inline engine::Services* services = nullptr;
    static inline std::string baseURL;
};
