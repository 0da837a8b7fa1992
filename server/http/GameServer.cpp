#include "server/http/GameServer.h"
#include "server/http/PlayFiles.h"

#include "server/db/ConnectionPool.h"
#include "server/db/Database.h"
#include "server/db/PostgresListener.h"
#include "server/db/Transaction.h"
#include "server/game/Accounts.h"
#include "server/game/ApiError.h"
#include "server/game/Contests.h"
#include "server/game/Crypto.h"
#include "server/game/DaySeeds.h"
#include "server/game/Draws.h"
#include "server/game/Entries.h"
#include "server/game/GameContext.h"
#include "server/game/JsonOut.h"
#include "server/game/Payments.h"
#include "server/game/Pictures.h"
#include "server/game/PlayLimits.h"
#include "server/game/Proofs.h"
#include "server/game/PushQueue.h"
#include "server/game/QuizJudge.h"
#include "server/game/QuizQuestions.h"
#include "server/game/RewardTable.h"
#include "server/game/Schema.h"
#include "server/game/Wallet.h"
#include "server/http/Console.h"
#include "server/http/EventLoops.h"
#include "server/http/HttpListener.h"
#include "server/http/LogText.h"
#include "server/http/Metrics.h"
#include "server/http/PushStream.h"
#include "server/http/RequestFields.h"
#include "server/http/Router.h"
#include "server/http/ServerLog.h"
#include "server/http/WorkerPool.h"

#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>

namespace vserver {

namespace {
const char* StatusName(int http) {
    switch (http) {
        case 400:
            return "BadRequest";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "NotFound";
        case 405:
            return "MethodNotAllowed";
        case 413:
            return "PayloadTooLarge";
        case 414:
            return "UriTooLong";
        default:
            return http >= 500 ? "ServerError" : "Error";
    }
}

std::string ErrorBody(const std::string& status, const std::string& message) {
    JsonOut out;
    out.Begin().Field("Status", status).Field("Message", message).End();
    return out.Text();
}

// The file limit is shared: a quarter (at least 256) for game connections, the rest but a
// margin for the database and files for push streams.
std::size_t FileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 20;
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t GameConnectionsAllowed() { return std::max<std::size_t>(FileLimit() / 4, 256); }

int PushStreamsAllowed(int wanted) {
    const std::size_t files = FileLimit();
    const std::size_t room = files > GameConnectionsAllowed() + 256 ? files - GameConnectionsAllowed() - 256 : 16;
    if (static_cast<std::size_t>(wanted) <= room) return wanted;
    Log(LogPriority::Warning,
        "push streams limited to " + std::to_string(room) + " by the file limit of " + std::to_string(files));
    return static_cast<int>(room);
}

ConnectionLimits LimitsOf(const GameServerOptions& o) {
    ConnectionLimits limits;
    limits.requestDeadline = o.requestDeadline;
    limits.keepAlive = o.keepAlive;
    limits.perAddress = static_cast<std::size_t>(o.connectionsPerAddress);
    limits.total = GameConnectionsAllowed();
    return limits;
}

bool IsWildcard(const std::string& host) { return host.empty() || host == "0.0.0.0" || host == "::"; }

// scheme://host[:port] of an address as a browser names its origin: lower case, without the
// scheme's default port; empty when the address has none.
std::string OriginOf(std::string_view url) {
    const auto colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return {};
    const auto end = url.find_first_of("/?#", colon + 3);
    std::string origin(url.substr(0, end));
    for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (origin.size() == colon + 3 || origin.find('@') != std::string::npos) return {};
    if (origin.starts_with("http://") && origin.ends_with(":80")) origin.resize(origin.size() - 3);
    if (origin.starts_with("https://") && origin.ends_with(":443")) origin.resize(origin.size() - 4);
    return origin;
}

// The notification channel on which a process tells the others that push messages wait.
constexpr const char* kPushChannel = "vandrel_push";

// A transaction that lost a race with another one is run again this many times at most.
constexpr int maxAttempts = 30;

// A random pause before another try, its ceiling doubling with the tries up to 25 ms, so that
// the transactions that collided do not collide again in step.
std::chrono::microseconds RetryPause(int attempt) {
    thread_local std::minstd_rand jitter(std::random_device{}());
    int ceiling = std::min(100 << std::min(attempt, 8), 25'000);
    return std::chrono::microseconds(std::uniform_int_distribution<int>(ceiling / 4, ceiling)(jitter));
}
}  // namespace

struct GameServer::Impl {
    GameServerOptions options;
    PlayFiles playFiles{options.webDir};
    const bool postgres;
    // SQLite: one connection writes, under writeLock, while the pool's connections read beside it.
    // PostgreSQL: every connection of the pool serves any request; the database keeps them apart.
    std::unique_ptr<Database> writer;
    std::mutex writeLock;
    ConnectionPool pool;
    GameRandom random;
    // The routes; the transport below reads the requests and writes the answers.
    Router http;
    // Shared by every process on one database when the operator gives it; otherwise this run's own.
    const std::string serverKey;
    int port = 0;
    std::atomic<std::int64_t> heldDraw{-1};  // the latest draw known to be held, to skip the check
    // Drawn and compressed beside the start (most of its time otherwise); the first to ask waits.
    std::shared_future<std::array<std::string, 8>> opponentPictures;
    std::shared_future<std::string> offerPicture;
    bool stopped = false;
    std::unique_ptr<PushStream> push;
    std::unique_ptr<PostgresListener> pushHeard;  // messages queued by other processes
    WorkerPool workers;
    EventLoops loops;
    HttpListener listener;
    Metrics metrics;
    // The ledger's figures sum every row: a scrape reads them at most once in this long.
    static constexpr auto kLedgerFiguresAge = std::chrono::seconds(30);
    std::mutex ledgerLock;
    std::optional<std::chrono::steady_clock::time_point> ledgerRead;
    LedgerFigures ledgerFigures;
    // The operator's probes, on a port of their own when one is given.
    std::unique_ptr<httplib::Server> admin;
    std::thread adminThread;
    int adminPort = 0;

    explicit Impl(GameServerOptions o)
        : options(std::move(o)),
          postgres(Database::IsPostgresAddress(options.dbPath)),
          writer(Database::Open(options.dbPath)),
          random(options.seed),
          serverKey(options.serverKey.empty() ? Crypto::RandomToken() : options.serverKey),
          workers(static_cast<std::size_t>(std::max(options.threads, 1))),
          loops(static_cast<std::size_t>(std::max(options.eventLoops, 1))),
          listener(http, workers, loops, LimitsOf(options)) {
        if (options.seed) options.settings.repeatableSeeds = *options.seed;
        Schema::Apply(*writer);
        for (const Wallet::Difference& d : Wallet::MendFromLedger(*writer)) {
            Log(LogPriority::Warning, "the stored balance of player " + std::to_string(d.userId) + " (game type " +
                                          std::to_string(d.gameType) + ") was " + std::to_string(d.stored) +
                                          ", its ledger says " + std::to_string(d.ledger) + ": set from the ledger");
        }
        if (postgres) pool.Add(std::move(writer));
        for (int i = postgres ? 1 : 0; i < options.dbConnections; ++i) {
            pool.Add(postgres ? Database::Open(options.dbPath) : Database::OpenReader(options.dbPath));
        }
        opponentPictures = std::async(std::launch::async, [] {
                               std::array<std::string, 8> pictures;
                               for (int i = 0; i < 8; ++i) pictures[static_cast<std::size_t>(i)] = Pictures::Avatar(i);
                               return pictures;
                           }).share();
        offerPicture = std::async(std::launch::async, [fonts = options.fontsDir] {
                           return Pictures::Offer(fonts, RewardTable::TopPrize(100), RewardTable::TopPrize(500));
                       }).share();
        PushStream::Options streamOptions;
        streamOptions.host = options.host;
        streamOptions.port = options.pushPort;
        streamOptions.maxStreams = PushStreamsAllowed(options.pushStreams);
        streamOptions.streamsPerAddress = options.pushStreamsPerAddress;
        streamOptions.requestDeadline = options.requestDeadline;
        streamOptions.publicUrl = options.pushPublicUrl;
        streamOptions.pageOrigin = [this](std::string_view origin, const std::string& localAddress) {
            return origin == PageOrigin(localAddress) ||
                   (options.settings.publicUrl.empty() && IsLoopback(localAddress) &&
                    origin == "http://localhost:" + std::to_string(port));
        };
        push = std::make_unique<PushStream>(
            [this](bool readOnly, const std::function<void(GameContext&)>& work) { Transact(readOnly, work); }, workers,
            streamOptions);
        if (postgres)
            pushHeard = std::make_unique<PostgresListener>(options.dbPath, kPushChannel, [this] { push->Wake(); });
    }

    // Never from the Host header: a client's header must not choose the addresses others are sent to.
    std::string BaseUrl(const httplib::Request& req) const { return BaseUrl(req.local_addr); }
    std::string BaseUrl(const std::string& localAddress) const {
        if (!options.settings.publicUrl.empty()) return options.settings.publicUrl;
        // Bound to every interface: the address this connection reached, as the socket tells it.
        std::string host = IsWildcard(options.host) ? localAddress : options.host;
        if (host.find(':') != std::string::npos) host = "[" + host + "]";
        return "http://" + host + ":" + std::to_string(port);
    }
    // Where the browser's page comes from: the game port's address as it was reached.
    std::string PageOrigin(const std::string& localAddress) const { return OriginOf(BaseUrl(localAddress)); }
    static bool IsLoopback(const std::string& address) {
        return address == "::1" || address.rfind("127.", 0) == 0 || address == "::ffff:127.0.0.1";
    }

    static void Write(httplib::Response& res, const Reply& reply) {
        res.status = reply.http;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        res.set_content(reply.body, reply.contentType);
    }

    // The client's address: the peer, or what a trusted proxy in front of the server says it is.
    std::string ClientAddress(const httplib::Request& req) const {
        const auto& proxies = options.trustedProxies;
        if (std::find(proxies.begin(), proxies.end(), req.remote_addr) == proxies.end()) return req.remote_addr;
        // The proxy appends the address it saw: the last entry is the only one it vouches for.
        std::string forwarded = req.get_header_value("X-Forwarded-For");
        std::size_t comma = forwarded.rfind(',');
        std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
        last.erase(0, last.find_first_not_of(' '));
        last.erase(last.find_last_not_of(' ') + 1);
        bool plain = !last.empty() && last.size() <= 45 && std::all_of(last.begin(), last.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':';
        });
        return plain ? last : req.remote_addr;
    }

    // One try of a request in one transaction, with due draws held first.
    Reply Attempt(const httplib::Request& req, const std::function<Reply(GameContext&)>& work,
                  std::vector<std::pair<std::string, std::string>>& otps, bool readOnly) {
        std::unique_lock<std::mutex> writing;
        std::optional<ConnectionPool::Lease> lease;
        if (postgres || readOnly) {
            lease.emplace(pool.Take());
        } else {
            writing = std::unique_lock(writeLock);
        }
        Database& db = lease ? **lease : *writer;
        RateLimits limits(db);
        GameContext ctx{db,           options.settings,   random,  options.clock, {},
                        BaseUrl(req), ClientAddress(req), &limits, serverKey};
        Transaction tx(db, readOnly);
        Draws draws(ctx);
        std::int64_t due = draws.PreviousDrawTime(ctx.clock.Now());
        if (due != heldDraw) {
            if (readOnly) throw NeedsWrite("a draw may be due");
            // The coming day's commitment is public before the day starts.
            DaySeeds(ctx).CommitAhead();
            draws.RunDue();
            // Once a draw period is also often enough to clear games nobody paid for.
            Entries(ctx).ExpireUnpaid();
            Accounts(ctx).RemoveUnverified();
            Contests(ctx).ExpireUnpaid();
            Payments(ctx).Sweep();
            limits.Sweep(ctx.clock.Now());
        }
        Reply reply = work(ctx);
        // Every process's streams hear of it at the commit, through the database.
        if (ctx.pushQueued && postgres) db.Exec("NOTIFY " + std::string(kPushChannel));
        tx.Commit();
        if (ctx.pushQueued) push->Wake();
        heldDraw = due;
        otps = std::move(ctx.otpOutbox);
        return reply;
    }

    // Work of the push streams, outside any request: one transaction, run again when another
    // won a race. A read runs beside the writer on SQLite when there are reading connections.
    void Transact(bool readOnly, const std::function<void(GameContext&)>& work) {
        readOnly = readOnly && (postgres || options.dbConnections > 0);
        for (int attempt = 1;; ++attempt) {
            try {
                std::unique_lock<std::mutex> writing;
                std::optional<ConnectionPool::Lease> lease;
                if (postgres || readOnly) {
                    lease.emplace(pool.Take());
                } else {
                    writing = std::unique_lock(writeLock);
                }
                Database& db = lease ? **lease : *writer;
                RateLimits limits(db);
                GameContext ctx{db, options.settings, random, options.clock, {}, {}, {}, &limits, serverKey};
                Transaction tx(db, readOnly);
                work(ctx);
                tx.Commit();
                return;
            } catch (const TransactionConflict&) {
                if (attempt == maxAttempts) throw;
            }
            std::this_thread::sleep_for(RetryPause(attempt));
        }
    }

    // Runs one request, again from the start when another transaction won a race, or as a
    // writing one when a read turned out to need a write.
    void Run(const httplib::Request& req, httplib::Response& res, const std::function<Reply(GameContext&)>& work,
             bool readOnly) {
        std::vector<std::pair<std::string, std::string>> otps;
        try {
            for (int attempt = 1;; ++attempt) {
                try {
                    const auto began = std::chrono::steady_clock::now();
                    Reply reply = [&] {
                        // Counted however the try ends: a lost race spent database time too.
                        struct Timer {
                            Metrics& metrics;
                            std::chrono::steady_clock::time_point began;
                            ~Timer() { metrics.DatabaseTime(std::chrono::steady_clock::now() - began); }
                        } timer{metrics, began};
                        return Attempt(req, work, otps, readOnly);
                    }();
                    Write(res, reply);
                    break;
                } catch (const NeedsWrite&) {
                    if (!readOnly) throw;
                    readOnly = false;
                    continue;
                } catch (const TransactionConflict&) {
                    if (attempt == maxAttempts) throw;
                }
                std::this_thread::sleep_for(RetryPause(attempt));
            }
        } catch (const ApiError& e) {
            res.status = e.http;
            res.set_content(ErrorBody(e.status, e.what()), kJsonType);
        } catch (const std::exception& e) {
            Log(LogPriority::Error, LogText(req.method) + " " + LogText(req.path) + ": " + LogText(e.what()));
            res.status = 500;
            res.set_content(ErrorBody("ServerError", "the request could not be completed"), kJsonType);
        }
        for (const auto& [number, code] : otps) {
            metrics.OtpSent();
            if (options.deliverOtp) options.deliverOtp(number, code);
        }
    }

    static std::int64_t User(GameContext& ctx, const httplib::Request& req) {
        auto user = Accounts(ctx).Authenticate(req.get_header_value("Authorization"));
        if (!user) throw ApiError::Unauthorized();
        return *user;
    }

    static std::int64_t Self(GameContext& ctx, const httplib::Request& req, std::int64_t claimed) {
        std::int64_t user = User(ctx, req);
        if (user != claimed) throw ApiError::Forbidden();
        return user;
    }

    using Work = std::function<Reply(GameContext&, const httplib::Request&)>;

    // Counts a routed request with its status once its handler is done, however it ends.
    struct Counted {
        Metrics& metrics;
        const std::string& route;
        const httplib::Response& res;
        std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
        ~Counted() {
            metrics.Request(route, res.status == -1 ? 200 : res.status, std::chrono::steady_clock::now() - began);
        }
    };

    // A connection that reads, outside any request's transaction: the pool's, or on SQLite
    // without readers the writer's, in its turn.
    template <typename F>
    auto Reading(F read) {
        if (postgres || options.dbConnections > 0) {
            auto lease = pool.Take();
            return read(*lease);
        }
        std::lock_guard writing(writeLock);
        return read(*writer);
    }

    // The operator's two probes: whether this process can serve (the database answers with this
    // server's schema), and its figures. Details of a fault go to the admin port only, which is
    // not the players'.
    template <class Server>
    void OperatorRoutes(Server& server, bool onAdminPort) {
        server.Get("/healthz", [this, onAdminPort](const httplib::Request&, httplib::Response& res) {
            const std::string problem = Reading([](Database& db) { return HealthProblem(db); });
            res.status = problem.empty() ? 200 : 503;
            JsonOut out;
            out.Begin().Field("Status", problem.empty() ? "OK" : "Unavailable");
            if (!problem.empty())
                out.Field("Message", onAdminPort ? problem : std::string("the database is unavailable"));
            out.End();
            res.set_header("Cache-Control", "no-store");
            res.set_content(out.Text(), kJsonType);
        });
        server.Get("/metrics", [this, onAdminPort](const httplib::Request& req, httplib::Response& res) {
            // On the players' port the figures are the operator's: the operator key as a bearer token.
            const std::string& key = options.settings.operatorKey;
            if (!onAdminPort &&
                (key.empty() || !Crypto::EqualConstantTime(req.get_header_value("Authorization"), "Bearer " + key))) {
                res.status = key.empty() ? 404 : 401;
                res.set_content(ErrorBody(StatusName(res.status), key.empty() ? "metrics are served on the admin port"
                                                                              : "the operator key is needed"),
                                kJsonType);
                return;
            }
            Metrics::Live live;
            live.openPushStreams = push->OpenStreams();
            if (options.otpDeliveryFailures) live.otpDeliveryFailures = options.otpDeliveryFailures();
            live.ledger = LedgerFiguresNow();
            res.set_header("Cache-Control", "no-store");
            res.set_content(metrics.Text(live), "text/plain; version=0.0.4; charset=utf-8");
        });
    }

    LedgerFigures LedgerFiguresNow() {
        std::lock_guard guard(ledgerLock);
        const auto now = std::chrono::steady_clock::now();
        if (!ledgerRead || now - *ledgerRead >= kLedgerFiguresAge) {
            try {
                ledgerFigures = Reading([](Database& db) { return ReadLedgerFigures(db); });
                ledgerRead = now;
            } catch (const std::exception& e) {
                Log(LogPriority::Warning, std::string("ledger figures not read: ") + LogText(e.what()));
            }
        }
        return ledgerFigures;
    }

    std::map<std::string, std::set<std::string>> methods;  // path -> methods served

    // A route that only reads runs beside others; should it need to write after all (a token's
    // use to record, a day's first Seen combination), it runs again as a writing one.
    enum class Access { Writes, Reads };

    void Route(const char* method, const std::string& path, Work work, std::size_t bodyLimit = 0,
               Access access = Access::Writes) {
        if (bodyLimit == 0) bodyLimit = options.bodyLimit;
        // With no reading connections on SQLite, reads take their turn with the writes.
        const bool reads = access == Access::Reads && (postgres || options.dbConnections > 0);
        if (std::string_view(method) == "GET") {
            http.Get(path, [this, work, reads, path](const httplib::Request& req, httplib::Response& res) {
                Counted counted{metrics, path, res};
                Run(
                    req, res, [&](GameContext& ctx) { return work(ctx, req); }, reads);
            });
        } else {
            // The transport has read the body whole, within this route's limit.
            http.Post(
                path,
                [this, work, reads, path](const httplib::Request& req, httplib::Response& res) {
                    Counted counted{metrics, path, res};
                    Run(
                        req, res, [&](GameContext& ctx) { return work(ctx, req); }, reads);
                },
                bodyLimit);
        }
        methods[path].insert(method);
    }

    void Read(const char* method, const std::string& path, Work work) {
        Route(method, path, std::move(work), 0, Access::Reads);
    }

    // After every route: another method on a known path is 405, not 404.
    void RefuseOtherMethods() {
        auto refuse = [](const httplib::Request&, httplib::Response& res) {
            res.status = 405;
            res.set_content(ErrorBody("MethodNotAllowed", "wrong method for this path"), kJsonType);
        };
        for (const auto& [path, served] : methods) {
            std::string allow = served.count("GET") ? "GET" : "";
            if (served.count("POST")) allow += allow.empty() ? "POST" : ", POST";
            auto refuseWithAllow = [refuse, allow](const httplib::Request& req, httplib::Response& res) {
                refuse(req, res);
                res.set_header("Allow", allow);
            };
            if (!served.count("GET")) http.Get(path, refuseWithAllow);
            if (!served.count("POST")) http.Post(path, refuseWithAllow);
            http.Put(path, refuseWithAllow);
            http.Delete(path, refuseWithAllow);
            http.Patch(path, refuseWithAllow);
            http.Options(path, refuseWithAllow);
        }
    }

    // Before a route reads anything: requests whose framing or headers can be read two ways.
    static bool RefuseAmbiguous(const httplib::Request& req, httplib::Response& res) {
        const char* problem = nullptr;
        if (req.get_header_value_count("Content-Length") > 1) problem = "a second Content-Length";
        if (req.has_header("Content-Length") && req.has_header("Transfer-Encoding"))
            problem = "Content-Length with Transfer-Encoding";
        for (const auto& [name, value] : req.headers) {
            if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
                problem = "a NUL byte in a header";
        }
        if (!problem) return false;
        res.status = 400;
        res.set_header("Connection", "close");
        res.set_content(ErrorBody("BadRequest", std::string("refused: ") + problem), kJsonType);
        return true;
    }

    void Routes();
    void PushRoutes();
    void ConsoleRoutes();
    void DrawRoutes();
    void PlayRoutes();
};

// The operator's console: pages built in the request's transaction, like any other answer.
void GameServer::Impl::ConsoleRoutes() {
    using Req = const httplib::Request&;
    const std::string base = console::kPath;
    Route("GET", base, [this](GameContext& ctx, Req req) {
        console::Glance glance;
        glance.healthProblem = HealthProblem(ctx.db);
        glance.openPushStreams = push->OpenStreams();
        glance.requests = metrics.RequestsAnswered();
        glance.otpsSent = metrics.OtpsSent();
        return console::Home(ctx, req, glance);
    });
    Read("GET", base + "player", [](GameContext& ctx, Req req) { return console::FindPlayer(ctx, req); });
    Route("POST", base + "signin", [](GameContext& ctx, Req req) { return console::SignIn(ctx, req); });
    Route("POST", base + "signout", [](GameContext& ctx, Req req) { return console::SignOut(ctx, req); });
    Route("POST", base + "publish", [](GameContext& ctx, Req req) { return console::Publish(ctx, req); });
}

// The push channel: a signed-in device registers and subscribes here, then opens its stream on
// the channel's own listener; an operator publishes with the operator key.
void GameServer::Impl::PushRoutes() {
    using Req = const httplib::Request&;
    const std::string base = "/admin/api/Push/";
    auto device = [](GameContext& ctx, Req req) {
        auto id = PushQueue(ctx).Device(req.get_header_value("X-Device-Token"));
        if (!id) throw ApiError::Unauthorized();
        return *id;
    };
    auto ok = [this](std::optional<std::string> token = std::nullopt) {
        JsonOut out;
        out.Begin().Field("Status", "OK").Key("Result").Begin();
        if (token) out.Field("DeviceToken", *token);
        out.Field("StreamUrl", push->Url()).End().End();
        return Reply{200, out.Text()};
    };
    // Reachability only: answers without touching the database's rows.
    Read("GET", base + "Status", [ok](GameContext&, Req) { return ok(); });
    Route("POST", base + "Register", [ok](GameContext& ctx, Req req) {
        std::int64_t self = User(ctx, req);
        JsonBody body(req.body.empty() ? std::string("{}") : req.body);
        return ok(PushQueue(ctx).Register(self, body.OptionalText("DeviceToken", 64)));
    });
    Route("POST", base + "Unlink", [ok, device](GameContext& ctx, Req req) {
        PushQueue(ctx).Unlink(device(ctx, req));
        return ok();
    });
    Route("POST", base + "Subscribe", [ok, device](GameContext& ctx, Req req) {
        std::int64_t id = device(ctx, req);
        JsonBody body(req.body);
        PushQueue(ctx).Subscribe(id, body.Text("Topic", 900));
        return ok();
    });
    // A page's EventSource cannot send the device token: it opens the stream with a ticket asked
    // here, saying what it already has ("LastEventId", as text), since a new EventSource sends no
    // Last-Event-ID of its own.
    Route("POST", base + "StreamTicket", [this, device](GameContext& ctx, Req req) {
        std::int64_t id = device(ctx, req);
        JsonBody body(req.body.empty() ? std::string("{}") : req.body);
        const std::string last = body.OptionalText("LastEventId", 18);
        if (!last.empty()) {
            if (last.find_first_not_of("0123456789") != std::string::npos)
                throw ApiError::BadRequest("LastEventId is a message id in digits");
            PushQueue(ctx).Acknowledge(id, std::stoll(last), ctx.clock.Now());
        }
        JsonOut out;
        out.Begin().Field("Status", "OK").Key("Result").Begin();
        out.Field("Ticket", PushQueue(ctx).StreamTicket(id)).Field("ExpiresIn", int(PushQueue::kTicketSeconds));
        out.Field("StreamUrl", push->Url()).End().End();
        return Reply{200, out.Text()};
    });
    Route("POST", base + "Publish", [](GameContext& ctx, Req req) {
        const std::string& key = ctx.settings.operatorKey;
        if (key.empty()) throw ApiError(403, "Forbidden", "publishing is off: the server has no operator key");
        if (!Crypto::EqualConstantTime(req.get_header_value("X-Operator-Key"), key))
            throw ApiError(403, "Forbidden", "wrong operator key");
        JsonBody body(req.body);
        PushMessage message;
        message.title = body.OptionalText("Title", 200);
        message.body = body.OptionalText("Body", 2000);
        message.link = body.OptionalText("Link", 2000);
        message.sender = body.OptionalText("Sender", 200);
        message.data = body.TextMap("Data", 50, 2000);
        const int devices = PushQueue(ctx).Publish(body.Text("Topic", 900), message);
        JsonOut out;
        out.Begin().Field("Status", "OK").Key("Result").Begin().Field("Devices", devices).End().End();
        return Reply{200, out.Text()};
    });
}

// The day seeds' public listing, and the proofs of a player's own entries and contests.
void GameServer::Impl::DrawRoutes() {
    using Req = const httplib::Request&;
    const std::string base = "/admin/api/Draw/";
    Read("GET", base + "GetSeeds", [](GameContext& ctx, Req req) {
        std::size_t mark = req.target.find('?');
        FormFields q = RequestFields::ParseForm(
            mark == std::string::npos ? std::string_view() : std::string_view(req.target).substr(mark + 1));
        if (auto date = q.find("date"); date != q.end()) return DaySeeds(ctx).OneDay(date->second);
        return DaySeeds(ctx).List();
    });
    Read("GET", base + R"(GetEntryProof/([^/]*))", [](GameContext& ctx, Req req) {
        std::int64_t entry = RequestFields::Id(req.matches[1].str(), "the entry identifier");
        return Proofs(ctx).Entry(User(ctx, req), entry);
    });
    Read("GET", base + R"(GetContestProof/([^/]*))", [](GameContext& ctx, Req req) {
        std::int64_t contest = RequestFields::Id(req.matches[1].str(), "the contest identifier");
        return Proofs(ctx).Contest(User(ctx, req), contest);
    });
}

// The limits and breaks a player sets on rupee play.
void GameServer::Impl::PlayRoutes() {
    using Req = const httplib::Request&;
    const std::string base = "/admin/api/Play/";
    Read("POST", base + "GetLimits", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        std::optional<std::int64_t> since;
        if (std::string s = body.OptionalText("Since", 40); !s.empty()) {
            auto t = Clock::ParseIso(s);
            if (!t) throw ApiError::BadRequest("Since must be YYYY-MM-DDTHH:MM:SS");
            since = *t;
        }
        return PlayLimits(ctx).Get(Self(ctx, req, body.Int("UserId")), since);
    });
    Route("POST", base + "SetLimit", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        std::string kind = body.Text("Kind", 20), period = body.Text("Period", 20);
        std::int64_t amount = body.Int("Amount");
        return PlayLimits(ctx).SetLimit(Self(ctx, req, body.Int("UserId")), kind, period, amount);
    });
    Route("POST", base + "SetReminder", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        int minutes = body.Int("Minutes");
        return PlayLimits(ctx).SetReminder(Self(ctx, req, body.Int("UserId")), minutes);
    });
    Route("POST", base + "TakeBreak", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        std::string kind = body.Text("Kind", 20), length = body.Text("Length", 10);
        return PlayLimits(ctx).TakeBreak(Self(ctx, req, body.Int("UserId")), kind, length);
    });
}

void GameServer::Impl::Routes() {
    ConsoleRoutes();
    const std::string user = "/admin/api/user/";
    const std::string User_ = "/admin/api/User/";
    using Req = const httplib::Request&;
    auto form = [](Req req) { return RequestFields::ParseForm(req.body); };
    // Read from the raw target: the library's own reading takes "id=abc=14" as 14.
    auto query = [](Req req) {
        std::size_t mark = req.target.find('?');
        return RequestFields::ParseForm(mark == std::string::npos ? std::string_view()
                                                                  : std::string_view(req.target).substr(mark + 1));
    };

    Route("POST", user + "Login", [form](GameContext& ctx, Req req) {
        return Accounts(ctx).Login(form(req), req.get_header_value("Authorization"));
    });
    Route("POST", user + "Signup", [form](GameContext& ctx, Req req) { return Accounts(ctx).Signup(form(req)); });
    Route("POST", user + "OTP", [form](GameContext& ctx, Req req) { return Accounts(ctx).VerifyOtp(form(req)); });
    Route(
        "POST", user + "UpdateUser",
        [form](GameContext& ctx, Req req) {
            FormFields fields = form(req);
            auto id = fields.find("UserId");
            if (id == fields.end()) throw ApiError::BadRequest("missing field UserId");
            std::int64_t self = Self(ctx, req, RequestFields::Id(id->second, "UserId"));
            return Accounts(ctx).UpdateUser(self, req.get_header_value("Authorization"), fields);
        },
        options.pictureBodyLimit);
    Route("POST", user + "Logout", [](GameContext& ctx, Req req) { return Accounts(ctx).SignOut(User(ctx, req)); });
    Read("GET", user + "IsValidToken",
         [](GameContext& ctx, Req req) { return Accounts(ctx).TokenCheck(User(ctx, req)); });
    Read("GET", User_ + "getMinimumVersion", [](GameContext& ctx, Req req) {
        User(ctx, req);
        JsonOut out;
        out.Begin().Field("Status", "OK").Field("MinimumVersion", ctx.settings.minimumVersion).End();
        return Reply{200, out.Text()};
    });
    Read("GET", User_ + "getRemainingTime", [](GameContext& ctx, Req) { return Draws(ctx).RemainingTime(); });

    Read("GET", "/admin/api/WinningNumber/GetSeenWinningNumber", [](GameContext& ctx, Req req) {
        User(ctx, req);
        return Draws(ctx).SeenWinningNumber();
    });
    Read("GET", "/admin/api/WinningNumber/GetBlindWinningNumber",
         [](GameContext& ctx, Req) { return Draws(ctx).BlindWinningNumber(); });
    Route("POST", "/admin/api/UserNumber/GetUserNumber", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        Entries::Stake stake{body.Int("CoinValue"), body.Int("GameType"), body.Int("GameCategory")};
        std::int64_t self = Self(ctx, req, body.Int("UserId"));
        return Entries(ctx).GetUserNumber(self, stake);
    });
    Route("POST", "/admin/api/UserNumber/SaveUserNumber", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        Entries::Stake stake{body.Int("CoinValue"), body.Int("GameType"), body.Int("GameCategory")};
        std::array<int, 5> black{body.Int("B1"), body.Int("B2"), body.Int("B3"), body.Int("B4"), body.Int("B5")};
        int red = body.Int("R1");
        std::int64_t self = Self(ctx, req, body.Int("UserId"));
        return Entries(ctx).SaveUserNumber(self, stake, black, red);
    });
    // Open to all; a valid token ties the questions to their player.
    Route("GET", "/admin/api/Question/GetQuestion", [](GameContext& ctx, Req req) {
        std::optional<std::int64_t> player;
        if (req.has_header("Authorization")) player = Accounts(ctx).Authenticate(req.get_header_value("Authorization"));
        return QuizQuestions::Pick(ctx, player);
    });
    Route("POST", "/admin/api/UserNumber/SubmitQuiz", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        Entries::Quiz quiz{body.Int("UserNumberId"), body.Int("QuestionId"), body.Text("QuestionName"),
                           body.Text("GivenAnswer"), body.Flag("IsCorrectAnswer")};
        const std::int64_t player = User(ctx, req);
        // The money rides on the outcome: the server judges it; the client's flag is only logged.
        const QuizJudge::Verdict verdict = QuizJudge(ctx).Judge(player, quiz);
        if (!verdict.passed) {
            std::cerr << "vandrel-server: quiz of entry " << quiz.userNumberId << " judged failed: " << verdict.reason
                      << (quiz.isCorrectAnswer ? " (the client claimed a pass)" : "") << std::endl;
        }
        quiz.isCorrectAnswer = verdict.passed;
        return Entries(ctx).SubmitQuiz(player, quiz);
    });
    // One quiz answer, judged as it is given: the client shows this verdict, and the answer is the
    // one that counts when the quiz is submitted.
    Route("POST", "/admin/api/UserNumber/AnswerQuestion", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        const std::int64_t entry = body.Int("UserNumberId");
        const int questionId = body.Int("QuestionId");
        const std::string given = body.Text("GivenAnswer", 2000);
        const std::int64_t player = User(ctx, req);
        Entries(ctx).OwnedQuizEntry(player, entry);
        const QuizJudge::AnswerVerdict verdict = QuizJudge(ctx).Answer(player, entry, questionId, given);
        JsonOut out;
        out.Begin().Field("Status", "OK").Key("Result").Begin();
        out.Field("UserNumberId", entry)
            .Field("QuestionId", questionId)
            .FlagField("IsCorrectAnswer", verdict.correct)
            .Field("RightAnswers", verdict.right)
            .Field("WrongAnswers", verdict.wrong)
            .FlagField("IsQuizFailed", verdict.wrong > QuizJudge::questionsPerQuiz - QuizJudge::rightToPass)
            .FlagField("IsRepeated", verdict.repeated);
        out.End().End();
        return Reply{200, out.Text()};
    });
    Read("GET", R"(/admin/api/UserNumber/GetDetail/([^/]*))", [](GameContext& ctx, Req req) {
        std::int64_t entry = RequestFields::Id(req.matches[1].str(), "the entry identifier");
        return Entries(ctx).Detail(User(ctx, req), entry);
    });

    Read("GET", R"(/admin/api/Transaction/GetMyCoinTransactions/([^/]*))", [](GameContext& ctx, Req req) {
        std::int64_t claimed = RequestFields::Id(req.matches[1].str(), "the user identifier");
        return Wallet(ctx).CoinBalance(Self(ctx, req, claimed));
    });
    Route("POST", "/admin/api/Transaction/AddCoinTransaction", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        Wallet::CoinRequest r{body.Int("GameType"),          body.Int("Amount"),       body.Int("TransactionType"),
                              body.Text("Description", 200), body.Int("UserNumberId"), body.Int("ContestId"),
                              body.Flag("IsBonus")};
        std::int64_t self = Self(ctx, req, body.Int("UserId"));
        return Wallet(ctx).AddCoinTransaction(self, r);
    });
    Read("GET", "/admin/api/jackpot/GetTodayJackpot", [](GameContext& ctx, Req req) {
        User(ctx, req);
        return Wallet(ctx).TodayJackpot();
    });
    Read("POST", "/admin/api/Transaction/GetMyCoins", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        int gameType = body.Int("GameType");
        std::int64_t self = Self(ctx, req, body.Int("UserId"));
        return Wallet(ctx).MyCoins(self, gameType);
    });
    Read("POST", "/admin/api/Transaction/GetWinner", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        int gameType = body.Int("GameType");
        User(ctx, req);
        return Wallet(ctx).Winners(gameType);
    });

    Route("POST", "/admin/api/Contest/ContestCreate", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        int coinValue = body.Int("CoinValue"), gameType = body.Int("GameType"), condition = body.Int("Condition");
        std::int64_t self = Self(ctx, req, body.Int("UserId"));
        return Contests(ctx).Create(self, coinValue, gameType, condition);
    });
    Read("GET", R"(/admin/api/Contest/GetDetail/([^/]*))", [](GameContext& ctx, Req req) {
        std::int64_t contest = RequestFields::Id(req.matches[1].str(), "the contest identifier");
        return Contests(ctx).Detail(User(ctx, req), contest);
    });
    Route("POST", "/admin/api/Contest/SaveContest", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        int contestId = body.Int("ContestId"), myNo = body.Int("MyUserNo");
        return Contests(ctx).Save(User(ctx, req), contestId, myNo);
    });
    PushRoutes();
    DrawRoutes();
    PlayRoutes();

    Read("GET", "/admin/api/Add/GetUrl", [](GameContext& ctx, Req) {
        JsonOut out;
        out.Begin()
            .Field("Status", "OK")
            .Key("Result")
            .Begin()
            .Field("Url", ctx.baseUrl + "/admin/pic/offer.png")
            .End()
            .End();
        return Reply{200, out.Text()};
    });

    Read("GET", "/admin/pay.aspx", [query](GameContext& ctx, Req req) {
        FormFields q = query(req);
        return Payments(ctx).Page(q["id"], q["amount"], q["ticket"]);
    });
    Route("POST", "/admin/api/Payment/GetTicket", [](GameContext& ctx, Req req) {
        JsonBody body(req.body);
        std::int64_t amount = body.Int("Amount");
        std::int64_t self = Self(ctx, req, body.Int("UserId"));
        return Payments(ctx).Ticket(self, req.get_header_value("Authorization"), amount);
    });
    Route("POST", "/admin/pay.aspx", [form](GameContext& ctx, Req req) {
        FormFields f = form(req);
        return Payments(ctx).Submit(f);
    });
    Read("GET", "/admin/PaySuccess", [](GameContext&, Req) { return Payments::Success(); });

    Read("GET", R"(/admin/pic/user/([^/]*)\.png)", [](GameContext& ctx, Req req) {
        std::int64_t id = RequestFields::Id(req.matches[1].str(), "the user identifier");
        auto png = Accounts(ctx).Picture(id);
        if (!png) throw ApiError::NotFound("picture");
        return Reply{200, std::move(*png), "image/png"};
    });
    // Generated pictures need neither the lock nor the database.
    http.Get(R"(/admin/pic/opponent/([0-7])\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(opponentPictures.get()[static_cast<std::size_t>(std::stoi(req.matches[1].str()))], "image/png");
    });
    http.Get("/admin/pic/offer.png", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(offerPicture.get(), "image/png");
    });
    // The browser version: static files, no lock, no database.
    http.Get(R"(/play(/[^/]*)?)", [this](const httplib::Request& req, httplib::Response& res) {
        PlayFiles::Answer a =
            playFiles.Serve(req.path, req.get_header_value("Accept-Encoding"), req.get_header_value("If-None-Match"));
        res.status = a.status;
        for (auto& [name, value] : a.headers) res.set_header(name, value);
        if (a.status != 304) res.set_content(std::move(a.body), a.contentType);
    });
    RefuseOtherMethods();
}

GameServer::GameServer(GameServerOptions options) : impl(std::make_unique<Impl>(std::move(options))) {
    auto& http = impl->http;
    http.SetDefaultBodyLimit(impl->options.bodyLimit);
    http.SetPreRouting(&Impl::RefuseAmbiguous);
    http.SetErrorHandler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) res.set_content(ErrorBody(StatusName(res.status), "request refused"), kJsonType);
    });
    if (impl->options.logRequests) {
        // Paths and statuses only: tokens travel in headers and are never written. Control
        // characters are escaped, so a path cannot write a line of its own.
        impl->listener.SetLogger([](const httplib::Request& req, const httplib::Response& res) {
            Log(LogPriority::Info, LogText(req.method) + " " + LogText(req.path) + " " + std::to_string(res.status));
        });
    }
    impl->Routes();
    impl->OperatorRoutes(http, false);
    if (impl->options.adminPort >= 0) {
        impl->admin = std::make_unique<httplib::Server>();
        impl->admin->new_task_queue = [] { return new httplib::ThreadPool(2); };
        impl->OperatorRoutes(*impl->admin, true);
    }
}

GameServer::~GameServer() { Stop(); }

int GameServer::Start() {
    impl->port = impl->listener.Listen(impl->options.host, impl->options.port);
    impl->loops.Start();
    impl->listener.Start();
    impl->push->Start();
    // The page reads its pushes from the stream's port: a second origin it may connect to.
    if (std::string origin = OriginOf(impl->push->Url()); !origin.empty()) impl->playFiles.AllowConnect(origin);
    if (auto& admin = impl->admin) {
        const std::string& adminHost = impl->options.adminHost;
        const int adminPort = impl->options.adminPort;
        impl->adminPort = adminPort == 0 ? admin->bind_to_any_port(adminHost)
                                         : (admin->bind_to_port(adminHost, adminPort) ? adminPort : -1);
        if (impl->adminPort < 0)
            throw std::runtime_error("cannot listen on " + adminHost + ":" + std::to_string(adminPort));
        impl->adminThread = std::thread([this] { impl->admin->listen_after_bind(); });
        for (int i = 0; i < 500 && !admin->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return impl->port;
}

void GameServer::Stop() {
    if (impl->stopped) return;
    impl->stopped = true;
    impl->push->Stop();
    impl->listener.Stop();
    impl->workers.Stop();
    impl->loops.Stop();
    if (impl->admin) impl->admin->stop();
    if (impl->adminThread.joinable()) impl->adminThread.join();
}

int GameServer::Port() const { return impl->port; }

int GameServer::AdminPort() const { return impl->admin ? impl->adminPort : -1; }

std::string GameServer::PushStreamUrl() const { return impl->push->Url(); }

int GameServer::OpenPushStreams() const { return impl->push->OpenStreams(); }

std::string GameServer::Url() const { return "http://" + impl->options.host + ":" + std::to_string(impl->port); }

}  // namespace vserver
