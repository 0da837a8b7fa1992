// The game server's whole request handler on a scratch database, over loopback: an input names
// an endpoint and a method (its first byte), whose token it carries (the second: none, its own
// player's, another player's) and the path's tail and body (the rest, split at the first
// newline). Every request is answered below 500, and the server keeps answering.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "server/tests/TestServer.h"

namespace {

struct Endpoint {
    bool post;
    const char* path;
    bool json;
};

constexpr Endpoint kEndpoints[] = {
    {true, "/admin/api/user/Login", false},
    {true, "/admin/api/user/Signup", false},
    {true, "/admin/api/user/OTP", false},
    {true, "/admin/api/user/UpdateUser", false},
    {false, "/admin/api/user/IsValidToken", false},
    {false, "/admin/api/User/getMinimumVersion", false},
    {false, "/admin/api/User/getRemainingTime", false},
    {false, "/admin/api/WinningNumber/GetSeenWinningNumber", false},
    {false, "/admin/api/WinningNumber/GetBlindWinningNumber", false},
    {true, "/admin/api/UserNumber/GetUserNumber", true},
    {true, "/admin/api/UserNumber/SaveUserNumber", true},
    {false, "/admin/api/Question/GetQuestion", false},
    {true, "/admin/api/UserNumber/SubmitQuiz", true},
    {false, "/admin/api/UserNumber/GetDetail/", false},
    {false, "/admin/api/Transaction/GetMyCoinTransactions/", false},
    {true, "/admin/api/Transaction/AddCoinTransaction", true},
    {false, "/admin/api/jackpot/GetTodayJackpot", false},
    {true, "/admin/api/Transaction/GetMyCoins", true},
    {true, "/admin/api/Transaction/GetWinner", true},
    {true, "/admin/api/Contest/ContestCreate", true},
    {true, "/admin/api/Contest/SaveContest", true},
    {false, "/admin/api/Add/GetUrl", false},
    {true, "/admin/api/Payment/GetTicket", true},
    {false, "/admin/pay.aspx", false},
    {true, "/admin/pay.aspx", false},
    {false, "/admin/PaySuccess", false},
    {false, "/admin/pic/user/", false},
    {false, "/admin/pic/offer.png", false},
    {false, "/admin/pic/opponent/", false},
};

struct World {
    vserver::test::TestServer server;
    vserver::test::Player self, other;
    World() : self(server.SignUp("9876500001")), other(server.SignUp("9876500002")) {}
};

World& TheWorld() {
    static World* world = new World();  // lives to the end: its thread must not outlive a static
    return *world;
}

// Paths keep to what a client could send in a request line.
std::string PathPart(std::string_view s) {
    std::string out;
    for (const char c : s.substr(0, 200)) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 0x20 && u < 0x7F && c != '#' && c != '?')
            out += c;
        else
            out += "%" + std::string(1, "0123456789ABCDEF"[u >> 4]) + "0123456789ABCDEF"[u & 0xF];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    World& w = TheWorld();
    const Endpoint& e = kEndpoints[data[0] % std::size(kEndpoints)];
    const std::string token = data[1] % 3 == 1 ? w.self.token : data[1] % 3 == 2 ? w.other.token : "";
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t cut = rest.find('\n');
    const std::string path = std::string(e.path) + PathPart(rest.substr(0, cut));
    const std::string body(cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1));
    const vserver::test::Answer a = !e.post  ? w.server.Get(path, token)
                                    : e.json ? w.server.PostJson(path, body, token)
                                             : w.server.PostForm(path, body, token);
    if (a.http == 0 || a.http >= 500) {
        std::fprintf(stderr, "%s %s -> HTTP %d %s\n", e.post ? "POST" : "GET", path.c_str(), a.http, a.body.c_str());
        std::abort();
    }
    return 0;
}
