// The game's web view helper: a browser over part of the game window, driven by the game.
#include <cstring>
#include <iostream>

#include "app/Version.h"
#include "frontend/webview/WebKitHelper.h"

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0)) {
        std::cout << "vandrel-webview " << VANDREL_VERSION << "\n";
        return 0;
    }
    if (argc > 1) {
        std::cerr << "vandrel-webview: started by the game; speaks one JSON object a line on stdin and stdout\n";
        return 2;
    }
    return frontend::RunWebKitHelper();
}
