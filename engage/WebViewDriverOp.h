#pragma once

#include "engine/driver/Driver.h"
#include "engine/services/FakeWebView.h"

// The driver's "webview" op answers the headless web views (docs/driver-additions.md): the live
// views with their addresses, and what a page would do: navigate, finish, post a message, answer
// a script; "fail_next" makes the next view one that cannot start.
void RegisterWebViewOp(engine::Driver& driver, engine::FakeWebViewFactory& views);
void RegisterWebViewOp(engine::Driver& driver);
