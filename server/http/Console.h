#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <cstdint>
#include <string>

namespace httplib {
struct Request;
}

namespace vserver::console {

// The operator's console at /admin/console/: plain HTML pages without scripts, in English or
// Hindi, signed in with the operator key. The session is a cookie the server signs with its own
// key (so any process of one database accepts it), HttpOnly, SameSite=Strict, Secure when the
// server's public address is https; every change is a POST carrying a token derived from the
// session, so another site cannot make one. Each answer is built inside the request's transaction.

inline constexpr const char* kPath = "/admin/console/";

// What the page shows of the process itself, filled in by the server.
struct Glance {
    std::string healthProblem;  // empty: serving
    int openPushStreams = 0;
    std::uint64_t requests = 0;
    std::uint64_t otpsSent = 0;
};

Reply Home(GameContext& ctx, const httplib::Request& req, const Glance& glance);
Reply FindPlayer(GameContext& ctx, const httplib::Request& req);
Reply SignIn(GameContext& ctx, const httplib::Request& req);
Reply SignOut(GameContext& ctx, const httplib::Request& req);
Reply Publish(GameContext& ctx, const httplib::Request& req);

// Sign-in attempts one client address may make in an hour.
inline constexpr int kSignInsPerAddress = 20;

}  // namespace vserver::console
