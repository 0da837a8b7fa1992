#pragma once

#include "engine/services/FakePushService.h"
#include "engine/services/PushService.h"

// Where the push service comes from: the desktop build installs the game server's channel;
// headless and driver runs use the process-wide fake, which the driver's "push" op answers.
class PushPlatform {
public:
    static engine::PushService& Service() { return installed != nullptr ? *installed : Fake(); }
    // Null puts the fake back.
    static void Install(engine::PushService* service) { installed = service; }
    static engine::FakePushService& Fake() {
        static engine::FakePushService fake;
        return fake;
    }

private:
    static inline engine::PushService* installed = nullptr;
};
