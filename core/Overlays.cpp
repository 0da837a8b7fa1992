#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"

#include <utility>

namespace core {

static_assert(VANDREL_ERROR_KEY_COUNT == kErrorMessageCount,
    "the error messages and the ^err_ keys of assets/lang/strings.tsv differ in number");

// Each message's key is "^err_" and its index.
constexpr bool KeysFollowTheIndexes()
{
    for (int i = 0; i < kErrorMessageCount; ++i) {
        std::string_view key = kErrorMessageKeys[static_cast<std::size_t>(i)];
        std::string_view number = key.substr(std::string_view("^err_").size());
        int value = 0;
        for (char c : number)
            value = value * 10 + (c - '0');
        if (!key.starts_with("^err_") || number.empty() || value != i)
            return false;
    }
    return true;
}
static_assert(KeysFollowTheIndexes());

namespace {

// One connected receiver at a time; a newer connection replaces the older, whose end then
// leaves the newer in place.
template <class Function>
struct Slot {
    Function function;
    unsigned id = 0;
    unsigned lastId = 0;

    unsigned Connect(Function f)
    {
        function = std::move(f);
        id = ++lastId;
        return id;
    }
    void Disconnect(unsigned which)
    {
        if (which != 0 && which == id) {
            function = nullptr;
            id = 0;
        }
    }
};

Slot<ErrorPopup::Shower>& PopupSlot()
{
    static Slot<ErrorPopup::Shower> slot;
    return slot;
}

Slot<std::function<void(bool)>>& OverlaySlot()
{
    static Slot<std::function<void(bool)>> slot;
    return slot;
}

int holds = 0;

void ShowOverlay(bool shown)
{
    // A copy: the receiver may connect another while it runs.
    auto show = OverlaySlot().function;
    if (show)
        show(shown);
}

}  // namespace

// ---- Error popup -----------------------------------------------------------

void ErrorPopup::Show(ErrorMessage message)
{
    auto show = PopupSlot().function;
    if (show)
        show(message);
}

ErrorPopup::Connection ErrorPopup::Connect(Shower show)
{
    return Connection(PopupSlot().Connect(std::move(show)));
}

ErrorPopup::Connection::Connection(Connection&& other) noexcept : id(std::exchange(other.id, 0)) {}

ErrorPopup::Connection& ErrorPopup::Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        PopupSlot().Disconnect(id);
        id = std::exchange(other.id, 0);
    }
    return *this;
}

ErrorPopup::Connection::~Connection() { PopupSlot().Disconnect(id); }

// ---- Loading overlay -------------------------------------------------------

LoadingOverlay::Guard LoadingOverlay::Hold()
{
    if (holds++ == 0)
        ShowOverlay(true);
    return Guard(true);
}

int LoadingOverlay::Count() { return holds; }

LoadingOverlay::Guard& LoadingOverlay::Guard::operator=(Guard&& other) noexcept
{
    if (this != &other) {
        Release();
        held = std::exchange(other.held, false);
    }
    return *this;
}

void LoadingOverlay::Guard::Release()
{
    if (!held)
        return;
    held = false;
    if (--holds == 0)
        ShowOverlay(false);
}

LoadingOverlay::Connection LoadingOverlay::Connect(std::function<void(bool)> show)
{
    unsigned id = OverlaySlot().Connect(std::move(show));
    ShowOverlay(holds > 0);
    return Connection(id);
}

LoadingOverlay::Connection::Connection(Connection&& other) noexcept : id(std::exchange(other.id, 0)) {}

LoadingOverlay::Connection& LoadingOverlay::Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        OverlaySlot().Disconnect(id);
        id = std::exchange(other.id, 0);
    }
    return *this;
}

LoadingOverlay::Connection::~Connection() { OverlaySlot().Disconnect(id); }

}  // namespace core
