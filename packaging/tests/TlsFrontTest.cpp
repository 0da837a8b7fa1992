// The game through Debian's nginx terminating TLS with the configuration we ship
// (packaging/nginx/vandrel.conf): a throwaway CA and a certificate for localhost, the real client
// trusting that CA by its setting, with certificate verification on throughout.

#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "testkit/DriverClient.h"

namespace testkit {
namespace {

namespace fs = std::filesystem;

// Binds a loopback socket with the port left at zero, so the kernel picks an unused one, and
// getsockname reads it back. The socket is closed before returning because nginx or the game
// server has to bind that number itself.
int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(s);
    // The port is held in network byte order: on a little-endian machine 8080 (0x1F90) would read
    // as 36895 (0x901F) without the conversion.
    return ntohs(address.sin_port);
}

// A file that cannot be opened gives an empty string, so a failure message can quote a log that
// was not written.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes the first match. A missing one fails the test and names the text that was looked for, so
// an edit to the shipped file shows up here. The function returns void because gtest's ASSERT
// macros leave it with a plain return.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << "the shipped configuration no longer has: " << from;
    text.replace(at, from.size(), to);
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

class TlsFront : public ::testing::Test {
protected:
    // The order matters: the certificate and ports come first, then the game server, whose own
    // port has to be written into the site, and nginx last, once its files exist.
    void SetUp() override {
        dir = FreshFolder("tls");
        // A CA of this test alone and a certificate it signs for the names the client will use.
        const std::string d = dir.string();
        // The steps are joined with &&, so one failing step makes the whole status non-zero. The
        // subjectAltName has to cover the host that is dialled, localhost, because verification
        // compares the two.
        ASSERT_EQ(Shell("cd '" + d +
                        "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
                        "-keyout ca.key -out ca.pem -days 2 -subj '/CN=Vandrel test CA' 2>/dev/null && "
                        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout site.key "
                        "-out site.csr -subj '/CN=localhost' 2>/dev/null && "
                        "printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n"
                        "extendedKeyUsage=serverAuth\\n' > site.ext && "
                        "openssl x509 -req -in site.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out site.pem -days 2 "
                        "-extfile site.ext 2>/dev/null"),
                  0);
        httpsPort = FreePort();
        const int pushPort = FreePort();
        // Used both as the server's public address and as the address the clients dial. The port
        // is nginx's, so the clients go through TLS.
        publicUrl = "https://localhost:" + std::to_string(httpsPort);
        server = std::make_unique<GameServerProcess>(
            dir / "server", std::vector<std::string>{"--trusted-proxy", "127.0.0.1", "--public-url", publicUrl,
                                                     "--push-port", std::to_string(pushPort)});
        const std::string gamePort = server->Url().substr(server->Url().rfind(':') + 1);

        // The shipped site, pointed at this test's ports, files and names.
        std::string site = Slurp(fs::path(std::getenv("VANDREL_SOURCE_DIR")) / "packaging/nginx/vandrel.conf");
        Replace(site, "server 127.0.0.1:8080;", "server 127.0.0.1:" + gamePort + ";");
        Replace(site, "server 127.0.0.1:8081;", "server 127.0.0.1:" + std::to_string(pushPort) + ";");
        // Binding ports 80 and 443 usually needs privileges, so both listeners move to free ports
        // on loopback. The IPv6 lines are part of the searched text and go with it.
        Replace(site, "    listen 80;\n    listen [::]:80;\n",
                "    listen 127.0.0.1:" + std::to_string(FreePort()) + ";\n");
        Replace(site, "    listen 443 ssl http2;\n    listen [::]:443 ssl http2;\n",
                "    listen 127.0.0.1:" + std::to_string(httpsPort) + " ssl http2;\n");
        Replace(site, "ssl_certificate /etc/ssl/certs/play.example.pem;", "ssl_certificate " + d + "/site.pem;");
        Replace(site, "ssl_certificate_key /etc/ssl/private/play.example.key;",
                "ssl_certificate_key " + d + "/site.key;");
        // The name stands in two server blocks. The first pass rewrites the first one, which then
        // no longer matches, so the second pass finds the other.
        for (int i = 0; i < 2; ++i) Replace(site, "server_name play.example;", "server_name localhost;");
        std::ofstream(dir / "site.conf") << site;
        fs::create_directories(dir / "nginx");
        // With "daemon off" nginx stays the process that ChildProcess started, so Terminate
        // reaches it. The pid, logs and temporary paths lie in the test's folder, which lets an
        // ordinary user run it. Under root the workers stay root, since nginx would otherwise
        // switch them to an account that may not be able to enter the folder.
        std::ofstream(dir / "nginx.conf")
            << (geteuid() == 0 ? "user root;\n" : "") << "daemon off;\nworker_processes 1;\npid " << d
            << "/nginx.pid;\nerror_log " << d << "/nginx-error.log;\nevents { worker_connections 256; }\nhttp {\n"
            << "  access_log " << d << "/nginx-access.log;\n  client_body_temp_path " << d << "/nginx;\n"
            << "  proxy_temp_path " << d << "/nginx;\n  fastcgi_temp_path " << d << "/nginx;\n  uwsgi_temp_path " << d
            << "/nginx;\n  scgi_temp_path " << d << "/nginx;\n  include " << d << "/site.conf;\n}\n";
        nginx = std::make_unique<ChildProcess>("/usr/sbin/nginx",
                                               std::vector<std::string>{"-c", (dir / "nginx.conf").string(), "-p", d},
                                               dir / "nginx.stderr");
        // Up once it answers its health check through TLS.
        httplib::SSLClient probe("localhost", httpsPort);
        probe.set_ca_cert_path((dir / "ca.pem").c_str());
        probe.enable_server_certificate_verification(true);
        // Up to 100 tries with a 0.1 second pause after each failed one, so about ten seconds plus
        // the time of the requests. A good answer returns from SetUp, and reaching the end of the
        // loop is the failure.
        for (int i = 0; i < 100; ++i) {
            if (auto r = probe.Get("/healthz"); r && r->status == 200) return;
            usleep(100'000);
        }
        FAIL() << "nginx did not answer: " << Slurp(dir / "nginx.stderr") << Slurp(dir / "nginx-error.log");
    }

    // The two kinds of client differ in their data folder and in the settings file, and in nothing
    // else, so a different result comes down to trust in the CA.
    std::unique_ptr<DriverClient> Client(bool trustTheCa) {
        DriverClient::Options options;
        options.dataDir = dir / (trustTheCa ? "phone" : "stranger");
        // The client's --data-dir is the folder's "data", where the player's own settings live.
        fs::create_directories(options.dataDir / "data");
        // Has to be written before the client is constructed below, so that the setting is there
        // when it starts.
        if (trustTheCa)
            std::ofstream(options.dataDir / "data" / "settings.json")
                << R"({"deployment": {"trustedCertificates": ")" << (dir / "ca.pem").string() << "\"}}";
        options.server = publicUrl;
        options.requestTimeout = 10;
        return std::make_unique<DriverClient>(options);
    }

    // gtest runs this even when SetUp failed, and nginx is still null if that happened before it
    // was launched.
    void TearDown() override {
        if (nginx) nginx->Terminate();
    }

    fs::path dir;
    int httpsPort = 0;
    std::string publicUrl;
    std::unique_ptr<GameServerProcess> server;
    std::unique_ptr<ChildProcess> nginx;
};

TEST_F(TlsFront, TheClientSignsUpAndPlaysThroughNginxOverHttps) {
    auto client = Client(true);
    client->Settle();
    client->DismissOffer();
    DriverClient::NewPlayer player{"9600000001", "tlsplayer", "Tls Player", 3};
    ASSERT_EQ(client->SignUpToHome(*server, player), "");

    // A Seen game at 100 coins, its quiz answered wrong: the stake is paid and the quiz reported,
    // each request through nginx.
    auto click = [&](const std::string& target) {
        // A failed ASSERT here leaves the lambda, not the test; the failure is still recorded.
        ASSERT_TRUE(client->Click(target).Ok()) << target << ": " << client->LastError();
        client->Step(2);
    };
    // Called at two points because the welcome panel may be up at either; without the panel it
    // does nothing.
    auto claimWelcome = [&] {
        if (client->OnScreen("UIManager.welcomeBonusPanel")) {
            ASSERT_TRUE(client->Click("UIManager.welcomeBonusClaimButton").Ok()) << client->LastError();
            client->Settle();
        }
    };
    client->DismissOffer();
    claimWelcome();
    click("UIManager.gamesTypeButtons[0]");
    client->Settle();
    claimWelcome();
    click("GameplayManager.mainPlayButton");
    client->Advance(0.5);
    click("GameplaySetingManager.priceButtons[0]");
    client->Advance(0.5);
    click("GameplaySetingManager.typeButtons[0]");
    client->Advance(0.5);
    click("GameplaySetingManager.turnButtons[1]");
    click("GameplaySetingManager.enterQuizButton");
    client->Settle();
    ASSERT_TRUE(client->OnScreen("GameplayManager.quizGameplayPanel")) << client->ShownError();
    // Nothing is clicked while the quiz is up; time alone is advanced until the panel goes. The
    // cap is 200 steps of 0.5, or 100 in the client's time, so a stuck panel cannot hang the test.
    for (int wait = 0; wait < 200 && client->OnScreen("GameplayManager.quizGameplayPanel"); ++wait)
        client->Advance(0.5);
    client->Settle();

    // The ledger, read as the client reads it: through TLS, the certificate checked against our CA.
    auto prefs = client->Prefs();
    httplib::SSLClient https("localhost", httpsPort);
    https.set_ca_cert_path((dir / "ca.pem").c_str());
    https.enable_server_certificate_verification(true);
    // The user id is pasted in without quotes and so has to be numeric: an id of 42 sends
    // {"UserId":42,"GameType":0}.
    auto ledger = https.Post("/admin/api/Transaction/GetMyCoins", httplib::Headers{{"Authorization", prefs["token"]}},
                             R"({"UserId":)" + prefs["userId"] + R"(,"GameType":0})", "application/json");
    // A failed handshake leaves no response at all, so this must pass before the status and body
    // are read.
    ASSERT_TRUE(ledger) << httplib::to_string(ledger.error());
    EXPECT_EQ(ledger->status, 200);
    EXPECT_NE(ledger->body.find("Seen Game Played"), std::string::npos) << ledger->body;
    // Every request came through nginx, which told the server who the client was.
    const std::string access = Slurp(dir / "nginx-access.log");
    for (const char* path :
         {"/admin/api/user/Signup", "/admin/api/user/OTP", "/admin/api/Transaction/AddCoinTransaction"})
        EXPECT_NE(access.find(path), std::string::npos) << path << "\n" << access;
}

// The counterpart of the test above: the same server and certificate, but a client without the CA
// setting. It shows that the first test passes because of that trust and not because verification
// is off.
TEST_F(TlsFront, AClientThatDoesNotTrustTheCertificateRefusesTheServer) {
    auto client = Client(false);
    client->Settle();
    client->DismissOffer();
    ASSERT_TRUE(client->Toggle("UIManager.signUpToggle", true).Ok());
    ASSERT_TRUE(client->Type("UIManager.mobileNoInputField", "9600000002").Ok());
    ASSERT_TRUE(client->Click("UIManager.requestOtpButton").Ok());
    client->Settle();
    // Checked from both ends: the server issued no code for this number, and the client shows an
    // error. Which error it is stays open, as zero or above is accepted.
    EXPECT_EQ(server->LastOtpFor("9600000002"), "") << "the request must not have reached the server";
    EXPECT_GE(client->ShownError(), 0) << "the player is told the server cannot be reached";
}

}  // namespace
}  // namespace testkit
