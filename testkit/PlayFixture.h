#pragma once

// The start every end-to-end play shares: a game server of the test's own, then the client
// headless on the driver against it, on a fresh phone folder, settled, with the offer splash
// closed when it comes up.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testkit/DriverClient.h"

namespace testkit {

// A game server of the test's own, and clients launched against it (a test with several phones).
class ServerFixture : public ::testing::Test {
protected:
    void StartServer(const std::vector<std::string>& serverArgs = {}) {
        serverFolder = FreshFolder("server");
        server = std::make_unique<GameServerProcess>(serverFolder, serverArgs);
    }

    // The client on `dataDir` against this test's server (unless `options` names another),
    // past its first frames and the offer splash.
    std::unique_ptr<DriverClient> Launch(const std::filesystem::path& dataDir, DriverClient::Options options = {}) {
        options.dataDir = dataDir;
        if (options.server.empty()) options.server = server->Url();
        auto started = std::make_unique<DriverClient>(options);
        started->Settle();
        started->DismissOffer();
        return started;
    }

    std::filesystem::path serverFolder;  // its database and OTP log
    std::unique_ptr<GameServerProcess> server;
};

// One player's client against the test's server.
class PlayFixture : public ServerFixture {
protected:
    // A fresh server started with `serverArgs`, and the client on a fresh phone against it.
    void StartPlay(const std::vector<std::string>& serverArgs = {}) {
        StartServer(serverArgs);
        client = Launch(FreshFolder("phone"));
    }

    // A tap the test needs to take: a refused one fails the test with the driver's reason.
    void Click(const std::string& target) {
        ASSERT_TRUE(client->Click(target).Ok()) << target << ": " << client->LastError();
    }

    // The joining bonus greets a new player's first arrivals of the joining day.
    void ClaimWelcomeBonus() {
        if (!client->OnScreen("UIManager.welcomeBonusPanel")) return;
        Click("UIManager.welcomeBonusClaimButton");
        client->Settle();
    }

    // The client's log lines that contain `text`.
    std::vector<std::string> LogsWith(const std::string& text) {
        std::vector<std::string> out;
        for (const auto& line : client->Logs())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }

    std::unique_ptr<DriverClient> client;
};

}  // namespace testkit
