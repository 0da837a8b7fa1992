// Push messages end to end: real clients (headless, under the driver, on the game server's
// channel) against a real vandrel-server: a published message reaches each subscribed client
// once, a client that was away gets it when it comes back, and a server restart is survived.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "testkit/ChildProcess.h"
#include "testkit/DriverClient.h"
#include "testkit/TestFolders.h"

namespace {

using testkit::BinDir;
using testkit::ChildProcess;
using testkit::DriverClient;
using testkit::FreshFolder;

const std::string kOperatorKey = "push-e2e-operator-key-0123456789";

// A port that was free a moment ago (the socket is closed again, not left listening).
int FreePort() {
    // The zeroed address leaves port 0, which has the system pick a free port at bind. getsockname
    // then reads it back in network byte order, hence ntohs.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// vandrel-server on fixed ports, so that a restart comes back where the clients look.
class Server {
public:
    Server(std::filesystem::path folder, int port, int pushPort)
        : folder_(std::move(folder)), port_(port), pushPort_(pushPort) {
        std::filesystem::create_directories(folder_);
        // The unnamed stream is closed at the end of this statement, so the key is written out
        // before the server starts.
        std::ofstream(folder_ / "operator.key") << kOperatorKey << "\n";
        Start();
    }
    // Returns once the server has printed that its push streams are on, so callers can connect at
    // once. If ReadLine gives no line before that, the loop ends and it throws. Called again after
    // Kill, it uses the same database, ports and key file.
    void Start() {
        process_ = std::make_unique<ChildProcess>(
            BinDir() + "/vandrel-server",
            std::vector<std::string>{"--db", (folder_ / "game.db").string(), "--port", std::to_string(port_),
                                     "--push-port", std::to_string(pushPort_), "--otp-log",
                                     (folder_ / "otp.log").string(), "--operator-key-file",
                                     (folder_ / "operator.key").string()},
            folder_ / "server.err");
        for (auto line = process_->ReadLine(20); line; line = process_->ReadLine(20)) {
            if (line->find("push streams on") != std::string::npos) return;
        }
        throw std::runtime_error("vandrel-server did not start");
    }
    // SIGKILL gives the server no chance to shut down in order, so the restart has to live from
    // what is already stored. Waiting for the exit lets the old process give up its ports before
    // the next Start.
    void Kill() {
        kill(process_->Pid(), SIGKILL);
        process_->WaitExit(10);
        process_.reset();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Two requests: the first makes the server write a one-time code to its log, and the second
    // sends that code back in exchange for the player token.
    std::string SignUp(const std::string& number) {
        httplib::Client http("127.0.0.1", port_);
        auto up = http.Post("/admin/api/user/Signup",
                            "MobileNo=" + number + "&DeviceType=ANDROID&DeviceToken=d" + number + "&IsPlayStore=false",
                            "application/x-www-form-urlencoded");
        if (!up || up->status != 200)
            throw std::runtime_error("sign-up refused on port " + std::to_string(port_) + ": " +
                                     (up ? up->body : httplib::to_string(up.error())));
        auto otp = http.Post("/admin/api/user/OTP", "MobileNo=" + number + "&Otp=" + LastOtp(number),
                             "application/x-www-form-urlencoded");
        rapidjson::Document doc;
        // A missing answer is parsed as an empty object, which then fails the Result check, so a
        // lost connection and a refusal end in the same exception.
        doc.Parse(otp ? otp->body.c_str() : "{}");
        if (!doc.IsObject() || !doc.HasMember("Result"))
            throw std::runtime_error("sign-up failed: " + (otp ? otp->body : httplib::to_string(otp.error())));
        return doc["Result"]["Token"].GetString();
    }
    // Gives the number of devices the server counted for the message, or -1 when the answer has no
    // Result. The title goes into the JSON as it is, so it must hold no quotes or backslashes.
    int Publish(const std::string& title) {
        httplib::Client http("127.0.0.1", port_);
        auto r = http.Post(
            "/admin/api/Push/Publish", {{"X-Operator-Key", kOperatorKey}},
            "{\"Topic\":\"TestTopic\",\"Title\":\"" + title + "\",\"Body\":\"Tonight only\",\"Data\":{\"k\":\"v\"}}",
            "application/json");
        rapidjson::Document doc;
        doc.Parse(r ? r->body.c_str() : "{}");
        return doc.IsObject() && doc.HasMember("Result") ? doc["Result"]["Devices"].GetInt() : -1;
    }

private:
    std::string LastOtp(const std::string& number) {
        std::ifstream in(folder_ / "otp.log");
        std::string line, code;
        // A later code replaces an earlier one. From a line such as "OTP for 9400000001: 4821" the
        // part after the last space, 4821, is kept; with no matching line the result is empty.
        while (std::getline(in, line))
            if (line.rfind("OTP for " + number + ": ", 0) == 0) code = line.substr(line.rfind(' ') + 1);
        return code;
    }
    std::filesystem::path folder_;
    int port_, pushPort_;
    std::unique_ptr<ChildProcess> process_;
};

// Both preferences are set before the caller steps the client. A second call with the same folder
// continues the same stored state, which the return of b relies on.
std::unique_ptr<DriverClient> Client(const std::filesystem::path& folder, const Server& server,
                                     const std::string& token) {
    DriverClient::Options options;
    options.dataDir = folder;
    options.server = server.Url();
    options.extraArgs = {"--push", "server"};
    auto client = std::make_unique<DriverClient>(options);
    // A signed-in player's store: the session's token, and the sign-in that verified it.
    client->Send(R"({"op":"set_pref","key":"token","value":")" + token + "\"}");
    client->Send(R"({"op":"set_pref","key":"IsLoggedIn","value":1})");
    return client;
}

int Count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& line : lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// Frames with real pauses between them: the stream's thread works on the wall clock.
bool WaitForLog(DriverClient& client, const std::string& text, int count = 1, double seconds = 15) {
    // Each round costs at least the 50 ms sleep, so the default 15 seconds allow at most 300
    // rounds. The log is counted afresh every round, so lines written before the call count too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        client.Step(5);
        if (Count(client.Logs(), text) >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(PushE2E, PublishedOnceToEachAwayClientOnReturnAndThroughARestart) {
    const auto folder = FreshFolder("push-e2e");
    Server server(folder / "server", FreePort(), FreePort());
    const std::string tokenA = server.SignUp("9400000001");
    const std::string tokenB = server.SignUp("9400000002");

    auto a = Client(folder / "a", server, tokenA);
    auto b = Client(folder / "b", server, tokenB);
    // Publishing has to wait for both subscriptions; otherwise the count of 2 below could come out
    // lower.
    ASSERT_TRUE(WaitForLog(*a, "SubscribeAsync completed")) << "client a did not subscribe";
    ASSERT_TRUE(WaitForLog(*b, "SubscribeAsync completed")) << "client b did not subscribe";
    for (auto* c : {a.get(), b.get()}) {
        const auto logs = c->Logs();
        EXPECT_EQ(Count(logs, "Received Registration Token"), 1);
        // The player token is a credential and must not show up in a log line.
        for (const auto& line : logs) EXPECT_EQ(line.find(tokenA), std::string::npos) << line;
    }

    ASSERT_EQ(server.Publish("First news"), 2);
    ASSERT_TRUE(WaitForLog(*a, "title: First news"));
    ASSERT_TRUE(WaitForLog(*b, "title: First news"));

    // b goes away; a message published meanwhile waits for it, and comes once when it is back.
    b->Quit();
    b.reset();
    // Still 2: a subscribed device is counted even while it is not connected.
    ASSERT_EQ(server.Publish("While away"), 2);
    ASSERT_TRUE(WaitForLog(*a, "title: While away"));
    b = Client(folder / "b", server, tokenB);
    ASSERT_TRUE(WaitForLog(*b, "title: While away"));
    // Sixty more frames give a second copy the chance to appear before the counts are checked.
    a->Step(60);
    b->Step(60);
    EXPECT_EQ(Count(b->Logs(), "title: First news"), 0);  // acknowledged before it left
    EXPECT_EQ(Count(a->Logs(), "title: First news"), 1);
    EXPECT_EQ(Count(a->Logs(), "title: While away"), 1);

    // The server dies and comes back on the same ports: the streams reconnect by themselves.
    server.Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.Start();
    std::this_thread::sleep_for(std::chrono::seconds(4));  // the clients' first retries
    ASSERT_EQ(server.Publish("After restart"), 2);
    // The limit of 40 seconds leaves room for the waits between reconnects, which grow while the
    // server is away.
    EXPECT_TRUE(WaitForLog(*a, "title: After restart", 1, 40));
    EXPECT_TRUE(WaitForLog(*b, "title: After restart", 1, 40));
    EXPECT_EQ(Count(a->Logs(), "title: After restart"), 1);
}

}  // namespace
