/*
 * Connects code that reports errors or waits on calls with whichever visuals have subscribed.
 * Popup messages and server trouble pass straight through an event and are not stored, so a later
 * subscriber misses them. The loading overlay instead keeps a count of live guards and tells its
 * receivers just when that count leaves zero or returns to it. Compile-time checks keep the
 * messages, their keys and the language file's key count in step.
 */
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"

#include <utility>

#include "engine/services/Utf8.h"

namespace core {

static_assert(VANDREL_ERROR_KEY_COUNT == kErrorMessageCount,
              "the error messages and the ^err_ keys of assets/lang/strings.tsv differ in number");

// Each message's key is "^err_" and its index.
constexpr bool KeysFollowTheIndexes() {
    for (int i = 0; i < kErrorMessageCount; ++i) {
        std::string_view key = kErrorMessageKeys[static_cast<std::size_t>(i)];
        std::string_view number = key.substr(std::string_view("^err_").size());
        int value = 0;
        // For "^err_12" the digits give 1, then 1 * 10 + 2 = 12, which must equal i.
        for (char c : number) value = value * 10 + (c - '0');
        if (!key.starts_with("^err_") || number.empty() || value != i) return false;
    }
    return true;
}
static_assert(KeysFollowTheIndexes());

namespace {

engine::Event<ErrorMessage>& PopupReceivers() {
    static engine::Event<ErrorMessage> receivers;
    return receivers;
}

engine::Event<bool>& OverlayReceivers() {
    static engine::Event<bool> receivers;
    return receivers;
}

engine::Event<ErrorMessage, std::function<void()>>& TroubleReceivers() {
    static engine::Event<ErrorMessage, std::function<void()>> receivers;
    return receivers;
}

int holds = 0;

}  // namespace

void ErrorPopup::Show(ErrorMessage message) { PopupReceivers().Invoke(message); }

std::optional<ErrorMessage> UserNameProblem(std::string_view name) {
    const std::size_t letters = engine::Utf8::Count(name);
    if (letters < 3 || letters > 30) return ErrorMessage::UserNameLength;
    if (engine::Utf8::HasInvisible(name)) return ErrorMessage::UserNameCharacters;
    return std::nullopt;
}

ErrorPopup::Connection ErrorPopup::Connect(Shower show) { return PopupReceivers() += std::move(show); }

void ServerTrouble::Show(ErrorMessage cause, std::function<void()> retry) {
    TroubleReceivers().Invoke(cause, std::move(retry));
}

ServerTrouble::Connection ServerTrouble::Connect(Shower show) { return TroubleReceivers() += std::move(show); }

LoadingOverlay::Guard LoadingOverlay::Hold() {
    // The count is already 1 when receivers run; further holds raise it silently.
    if (holds++ == 0) OverlayReceivers().Invoke(true);
    return Guard(true);
}

int LoadingOverlay::Count() { return holds; }

LoadingOverlay::Guard& LoadingOverlay::Guard::operator=(Guard&& other) noexcept {
    if (this != &other) {
        // Gives up this guard's own hold before taking the other's, or the count would never
        // return to zero.
        Release();
        held = std::exchange(other.held, false);
    }
    return *this;
}

void LoadingOverlay::Guard::Release() {
    if (!held) return;
    // Cleared before receivers run, so a Release from inside one cannot count down twice.
    held = false;
    if (--holds == 0) OverlayReceivers().Invoke(false);
}

LoadingOverlay::Connection LoadingOverlay::Connect(std::function<void(bool)> show) {
    show(holds > 0);
    return OverlayReceivers() += std::move(show);
}

}  // namespace core
