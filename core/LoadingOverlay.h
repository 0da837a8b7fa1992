#pragma once

#include <functional>

#include "engine/Event.h"

namespace core {

// The loading overlay, counted: every call that raises it holds a Guard, and it comes down when
// the last guard ends, however that happens (the call's end, its task or owner destroyed, a
// reload). Any room may hold one; the shell connects the visual.
//
//   auto busy = core::LoadingOverlay::Hold();
//   auto outcome = co_await api::call::GetCoins(userId);
class LoadingOverlay {
public:
    class Guard {
    public:
        Guard() = default;  // holds nothing
        Guard(Guard&& other) noexcept : held(other.held) { other.held = false; }
        Guard& operator=(Guard&& other) noexcept;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { Release(); }

        // Ends the hold early; a second call does nothing.
        void Release();
        bool Holding() const { return held; }

    private:
        friend class LoadingOverlay;
        explicit Guard(bool holding) : held(holding) {}
        bool held = false;
    };

    [[nodiscard]] static Guard Hold();
    static int Count();
    static bool Shown() { return Count() > 0; }

    // Held by the overlay's owner: `show` is called at once with the current state, then each
    // time the overlay goes up or down, for as long as the connection lives.
    using Connection = engine::ScopedConnection;
    [[nodiscard]] static Connection Connect(std::function<void(bool shown)> show);
};

}  // namespace core
