/*
 * Wraps the C functions of the page's script in C++ calls. Text arrives as a C string that is
 * copied and freed here, while sizes and positions come back as plain numbers chosen by an index.
 * Nothing is cached, so each call asks the page again.
 */
#include "frontend/web/WebPage.h"

#include <cstdlib>

extern "C" {
// frontend/web/platform.js
char* vandrel_page_text(int which, const char* arg);
int vandrel_page_size(int height);
double vandrel_canvas_position(int y);
void vandrel_page_problem(const char* kind, const char* detail);
void vandrel_page_ready();
void vandrel_page_driver();
}

namespace frontend::web {

namespace {

// Takes ownership of the text, which must come from malloc. Null gives an empty string, and free()
// accepts it too.
std::string Take(char* text) {
    std::string s = text != nullptr ? text : "";
    std::free(text);
    return s;
}

}  // namespace

std::string QueryParam(const std::string& name) { return Take(vandrel_page_text(0, name.c_str())); }
std::string PageOrigin() { return Take(vandrel_page_text(1, "")); }
std::string BrowserLanguage() { return Take(vandrel_page_text(2, "")); }

void PageSize(int& width, int& height) {
    width = vandrel_page_size(0);
    height = vandrel_page_size(1);
}

CanvasOrigin CanvasPosition() {
    return {static_cast<float>(vandrel_canvas_position(0)), static_cast<float>(vandrel_canvas_position(1))};
}

void ShowProblem(const std::string& kind, const std::string& detail) {
    vandrel_page_problem(kind.c_str(), detail.c_str());
}
void Ready() { vandrel_page_ready(); }
void DriverReady() { vandrel_page_driver(); }

}  // namespace frontend::web
