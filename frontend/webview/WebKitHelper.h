#pragma once

namespace frontend {

// The main loop of `vandrel-webview`: a browser window driven through standard input and output
// (frontend/webview/README.md). Returns the process's exit code.
int RunWebKitHelper();

}  // namespace frontend
