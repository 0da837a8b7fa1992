#pragma once

#include <string>

// The page around the game's canvas (frontend/web/shell): its address, size, language and the
// messages it shows when the game cannot run.
namespace frontend::web {

// The players' stores, kept in the browser's IndexedDB (mounted and loaded by the page first).
inline constexpr const char* kDataDir = "/data";

std::string QueryParam(const std::string& name);
// "http://127.0.0.1:8080": the server that served the page, which the game plays against.
std::string PageOrigin();
// The browser's first language, as a code ("hi-IN").
std::string BrowserLanguage();
// The page's visible size in CSS pixels.
void PageSize(int& width, int& height);

struct CanvasOrigin {
    float x = 0;
    float y = 0;
};
// Where the canvas stands on the page, in CSS pixels.
CanvasOrigin CanvasPosition();

// Replaces the canvas with a message in the player's language; `kind` picks it ("insecure",
// "nocanvas", "start"), `detail` is shown under it.
void ShowProblem(const std::string& kind, const std::string& detail);
// The game drew its first frame: the loading note goes.
void Ready();
// Defines window.vandrelDriver(line).
void DriverReady();

}  // namespace frontend::web
