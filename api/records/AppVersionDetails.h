#pragma once

#include <cstdint>

namespace api {

// The lowest version code the server still serves; the play buttons compare
// the build's code with it.
struct AppVersionDetails {
    static inline std::int32_t minimumAppVersion = 0;

    static void Reset() { minimumAppVersion = 0; }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("minimumAppVersion", minimumAppVersion);
    }
};

}  // namespace api
