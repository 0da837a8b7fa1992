/*
 * Accepts TCP connections and carries HTTP/1 requests between them and the router. Each connection
 * is a session that reads into a buffer, feeds a parser and submits one whole request at a time to
 * the worker pool; the answer is posted back to the session's executor, written there, and the
 * next request begins. Pending handlers hold shared pointers, so a session lives until its last
 * handler is gone, and its destructor then gives back the connection's slot. The counts and the
 * session set are shared under one lock. Listen must come before Start, which posts to the
 * acceptor Listen creates.
 */
#include "server/http/HttpListener.h"

#include "server/http/EventLoops.h"
#include "server/http/LogText.h"
#include "server/http/NetText.h"
#include "server/http/RequestFields.h"
#include "server/http/ServerLog.h"
#include "server/http/WorkerPool.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <iostream>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace vserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

namespace {
constexpr std::size_t kHeaderLimit = 16 * 1024;  // request line and headers together
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr std::size_t kLingerLimit = 16 * 1024 * 1024;  // read and dropped after a last answer

// Numbers the library does not know come back as "<unknown-status>", so 299 is sent as "299
// Status".
std::string ReasonOf(int status) {
    auto text = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(status)));
    return text.empty() || text == "<unknown-status>" ? std::string("Status") : std::string(text);
}

// Lower case, for looking up the answer's own framing headers.
bool SameName(const std::string& a, const char* b) { return beast::iequals(a, b); }
}  // namespace

// Decodes once and leaves malformed escapes as they are: "%2541" becomes "%41", and "a%2" stays
// "a%2". A plus sign is not turned into a space.
std::string DecodePath(std::string_view path) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Both digits must lie inside the text before they are looked at; the length test comes
        // first for that reason.
        if (path[i] == '%' && i + 2 < path.size() && hex(path[i + 1]) >= 0 && hex(path[i + 2]) >= 0) {
            // For "%2F" this is 2 * 16 + 15 = 47, the slash.
            out.push_back(static_cast<char>(hex(path[i + 1]) * 16 + hex(path[i + 2])));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out.push_back(path[i]);
        }
    }
    return out;
}

// Shared, because accept handlers and sessions may still hold it after the HttpListener lets go.
// The router, workers and loops are plain references and must outlive it.
struct HttpListener::Impl : std::enable_shared_from_this<HttpListener::Impl> {
    class Session;

    const Router& router;
    WorkerPool& workers;
    EventLoops& loops;
    ConnectionLimits limits;
    Logger logger;
    // Empty until Listen; Stop takes an empty one to mean there is nothing to stop.
    std::optional<tcp::acceptor> acceptor;
    std::atomic<bool> stopping{false};
    std::mutex lock;  // counts and sessions
    std::unordered_map<std::string, std::size_t> counts;
    std::unordered_set<Session*> sessions;
    // Changed under the lock together with counts; atomic so that OpenConnections can read it
    // without the lock.
    std::atomic<std::size_t> open{0};
    std::atomic<std::size_t> answering{0};  // requests with a worker or being written

    Impl(const Router& r, WorkerPool& w, EventLoops& l, ConnectionLimits c)
        : router(r), workers(w), loops(l), limits(c) {}

    // Takes a slot in the total and in the address's share. Each true must be paired with exactly
    // one Release, which the session's destructor makes. With perAddress at 2, a third connection
    // from one address is turned away until one of the first two is gone.
    bool Admit(const std::string& address) {
        std::lock_guard guard(lock);
        if (open.load() >= limits.total) return false;
        std::size_t& n = counts[address];
        if (n >= limits.perAddress) return false;
        ++n;
        ++open;
        return true;
    }
    // An address whose count falls to zero is erased, so the map does not grow with every client
    // ever seen.
    void Release(const std::string& address) {
        std::lock_guard guard(lock);
        auto it = counts.find(address);
        if (it != counts.end() && --it->second == 0) counts.erase(it);
        --open;
    }

    void Accept();
    void Log(const httplib::Request& req, const httplib::Response& res) {
        if (logger) logger(req, res);
    }
};

// One connection. Its fields have no lock: they are used from handlers on the stream's executor,
// which must run one at a time, and other threads reach them by posting there.
class HttpListener::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    // Only registers the session. Reading waits for Start, since shared_from_this does not work
    // until the shared pointer exists.
    Session(std::shared_ptr<Impl> o, tcp::socket socket, std::string address)
        : owner(std::move(o)), stream(std::move(socket)), peer(std::move(address)) {
        std::lock_guard guard(owner->lock);
        owner->sessions.insert(this);
    }
    ~Session() {
        {
            // This lock must be given up before Release, which takes the same non-recursive mutex;
            // holding it across the call would deadlock.
            std::lock_guard guard(owner->lock);
            owner->sessions.erase(this);
        }
        owner->Release(peer);
    }

    // The peer may already be gone, so a failed lookup leaves the port at 0 and the session goes
    // on; the first read then reports the end.
    void Start() {
        beast::error_code ec;
        auto local = stream.socket().local_endpoint(ec);
        if (!ec) {
            localAddress = local.address().to_string();
            localPort = local.port();
        }
        auto remote = stream.socket().remote_endpoint(ec);
        if (!ec) remotePort = remote.port();
        NextRequest();
    }

    // Null once the session is on its way out.
    std::shared_ptr<Session> Shared() { return weak_from_this().lock(); }
    // From any thread: closes the connection unless it is answering a request.
    void CloseIfIdle() {
        // Posted so that busy is read where it is written. A session left alone here closes after
        // its answer, because Respond looks at stopping.
        asio::post(stream.get_executor(), [self = shared_from_this()] {
            if (!self->busy) self->Close();
        });
    }
    auto Executor() { return stream.get_executor(); }

private:
    void NextRequest() {
        // A Beast parser reads a single message, so each request needs a new one.
        parser.emplace();
        parser->header_limit(kHeaderLimit);
        // The route is unknown until the header is in, so the widest limit applies until
        // CheckHeader narrows it.
        parser->body_limit(owner->router.LargestBodyLimit());
        headerChecked = false;
        // Bytes of a pipelined request may already be in the buffer. Its deadline then runs from
        // now, as no first read will come to start it.
        started = buffer.size() > 0;
        if (started) deadline = SteadyClock::now() + owner->limits.requestDeadline;
        Parse();
    }

    // Feeds the buffer to the parser until the request is whole, more bytes are needed, or it is
    // refused. Each put stops after the header, so the loop comes round to CheckHeader before any
    // body is taken.
    void Parse() {
        beast::error_code ec;
        while (buffer.size() > 0 && !parser->is_done()) {
            const std::size_t used = parser->put(buffer.data(), ec);
            buffer.consume(used);
            // Not a failure: the unconsumed bytes stay in the buffer and the next read adds to
            // them.
            if (ec == http::error::need_more) {
                ec = {};
                break;
            }
            if (ec) {
                return Refuse(ec == http::error::body_limit ? 413 : 400);
            }
            if (parser->is_header_done() && !headerChecked) {
                headerChecked = true;
                if (!CheckHeader()) return;
                // The handler of the "100 Continue" write calls Parse again. Going on here would
                // start a read now and a second one from that handler.
                if (continuePending) return;
            }
        }
        if (parser->is_done()) return Dispatch();
        ReadMore();
    }

    void ReadMore() {
        const auto now = SteadyClock::now();
        // Within a request the wait is the read time-out, cut short by the deadline: with 2 s
        // allowed and 1 s left, it ends after 1 s. Between requests only the keep-alive time
        // counts.
        stream.expires_at(started ? std::min(deadline, now + owner->limits.readTimeout)
                                  : now + owner->limits.keepAlive);
        // Checked first because prepare throws when it would pass the buffer's maximum. With 80
        // KiB in all and 16 KiB chunks, more than 64 KiB unparsed is refused.
        if (buffer.size() + kReadChunk > buffer.max_size()) return Refuse(400);
        stream.async_read_some(buffer.prepare(kReadChunk),
                               [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                   // Silence, the deadline, the peer's close or the server's stop: nothing to answer.
                                   if (ec) {
                                       // An idle connection that runs out its keep-alive time is
                                       // ordinary and closes without a log line.
                                       if (ec == beast::error::timeout && self->started)
                                           LogSometimes(LogPriority::Notice, "slow request",
                                                        "a request from " + LogText(self->peer) +
                                                            " did not arrive in time; the connection is closed");
                                       return self->Close();
                                   }
                                   self->buffer.commit(n);
                                   // The deadline is set by the first bytes only. Later reads do
                                   // not move it, so a client sending a byte at a time still runs
                                   // out of time.
                                   if (!self->started) {
                                       self->started = true;
                                       self->deadline = SteadyClock::now() + self->owner->limits.requestDeadline;
                                   }
                                   self->Parse();
                               });
    }

    // The route's own limit, known from the header; a client that waits for leave to send its
    // body gets it here.
    bool CheckHeader() {
        // False means Refuse has already begun an answer, and the caller must neither parse nor
        // read any further.
        auto& header = parser->get();
        const std::string target(header.target());
        const std::string path = DecodePath(std::string_view(target).substr(0, target.find('?')));
        const std::string method(header.method_string());
        const std::size_t limit = owner->router.BodyLimit(method, path);
        // A declared length over the limit is refused before the body is read. A chunked body
        // declares none and is caught by the parser's limit set below.
        if (parser->content_length() && *parser->content_length() > limit) {
            Refuse(413);
            return false;
        }
        parser->body_limit(limit);
        auto expect = header.find(http::field::expect);
        // A request that is already complete has no body to wait for, so no leave is sent.
        if (expect != header.end() && beast::iequals(expect->value(), "100-continue") && !parser->is_done()) {
            continuePending = true;
            // Static because the write finishes after this method returns and its bytes must still
            // be there.
            static const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
            stream.expires_after(owner->limits.writeTimeout);
            asio::async_write(stream, asio::buffer(go), [self = shared_from_this()](beast::error_code ec, std::size_t) {
                self->continuePending = false;
                if (ec) return self->Close();
                self->Parse();
            });
        }
        return true;
    }

    // Builds the request the router expects. For "/a%20b?x=1" the target stays as sent, the path
    // is "/a b", and the text after the question mark goes to the form parser.
    std::shared_ptr<httplib::Request> MakeRequest() {
        auto req = std::make_shared<httplib::Request>();
        auto& message = parser->get();
        req->method = std::string(message.method_string());
        req->target = std::string(message.target());
        const std::size_t mark = req->target.find('?');
        req->path = DecodePath(std::string_view(req->target).substr(0, mark));
        if (mark != std::string::npos) {
            for (auto& [key, value] : RequestFields::ParseForm(std::string_view(req->target).substr(mark + 1)))
                req->params.emplace(key, value);
        }
        req->version = message.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
        for (const auto& field : message)
            req->headers.emplace(std::string(field.name_string()), std::string(field.value()));
        // Moved rather than copied, so the parser's body must not be used afterwards; NextRequest
        // replaces the parser.
        req->body = std::move(message.body());
        req->remote_addr = peer;
        req->remote_port = remotePort;
        req->local_addr = localAddress;
        req->local_port = localPort;
        return req;
    }

    void Dispatch() {
        keepAlive = parser->get().keep_alive();
        auto req = MakeRequest();
        // Set before the job is submitted, so that a stop arriving meanwhile does not close the
        // connection under the worker. No read is pending until the answer is written, so further
        // requests wait in the buffer or the socket.
        busy = true;
        ++owner->answering;
        owner->workers.Submit([self = shared_from_this(), req] {
            auto res = std::make_shared<httplib::Response>();
            try {
                self->owner->router.Handle(*req, *res);
            } catch (const std::exception& e) {
                vserver::Log(LogPriority::Error,
                             LogText(req->method) + " " + LogText(req->path) + ": " + LogText(e.what()));
                // A fresh response, so that nothing the handler had set before it threw reaches
                // the client with the 500.
                res = std::make_shared<httplib::Response>();
                res->status = 500;
                self->owner->router.FillError(*req, *res);
            }
            // The library's response starts with status -1; a handler that set none means success.
            if (res->status < 0) res->status = 200;
            self->owner->Log(*req, *res);
            // Back to the session's executor, since the worker must not touch the stream or the
            // parser.
            asio::post(self->stream.get_executor(), [self, req, res] { self->Respond(*req, *res); });
        });
    }

    // An answer the transport makes itself: the request cannot be read, so neither can what follows it.
    void Refuse(int status) {
        LogSometimes(LogPriority::Notice, "unreadable request",
                     "a request from " + LogText(peer) + " could not be read (" + std::to_string(status) +
                         "); the connection is closed");
        httplib::Request req;
        // Without a complete header the method and path stay empty in the log and in the error
        // page.
        if (parser && parser->is_header_done()) {
            req.method = std::string(parser->get().method_string());
            req.target = std::string(parser->get().target());
            req.path = DecodePath(std::string_view(req.target).substr(0, req.target.find('?')));
        }
        req.remote_addr = peer;
        httplib::Response res;
        res.status = status;
        owner->router.FillError(req, res);
        // Makes Respond close the connection after this answer, by way of Linger.
        keepAlive = false;
        busy = true;
        ++owner->answering;
        owner->Log(req, res);
        Respond(req, res);
    }

    // Joins the status line, headers and body in one string, which the write handler keeps alive
    // until it is sent.
    void Respond(const httplib::Request& req, const httplib::Response& res) {
        bool close = !keepAlive || owner->stopping.load();
        auto text = std::make_shared<std::string>();
        std::string& out = *text;
        out.reserve(256 + res.body.size());
        out += "HTTP/1.1 " + std::to_string(res.status) + " " + ReasonOf(res.status) + "\r\n";
        for (const auto& [name, value] : res.headers) {
            // The framing headers are written below from the real body and the connection's state,
            // so the handler's own are dropped to avoid sending them twice. A "Connection: close"
            // among them is still obeyed.
            if (SameName(name, "Connection")) {
                if (beast::iequals(value, "close")) close = true;
                continue;
            }
            if (SameName(name, "Content-Length") || SameName(name, "Keep-Alive") || SameName(name, "Transfer-Encoding"))
                continue;
            out += name + ": " + value + "\r\n";
        }
        // Also sent for HEAD, where it gives the length of the body that is left out.
        out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
        if (close) {
            out += "Connection: close\r\n";
        } else {
            out += "Connection: keep-alive\r\nKeep-Alive: timeout=" +
                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(owner->limits.keepAlive).count()) +
                   "\r\n";
        }
        out += "\r\n";
        if (req.method != "HEAD") out += res.body;
        stream.expires_after(owner->limits.writeTimeout);
        // The answering count falls only once the write has ended, which lets Stop wait for
        // answers to be written and not merely made.
        asio::async_write(stream, asio::buffer(out),
                          [self = shared_from_this(), text, close](beast::error_code ec, std::size_t) {
                              self->busy = false;
                              --self->owner->answering;
                              if (ec) return self->Close();
                              if (close) return self->Linger();
                              self->NextRequest();
                          });
    }

    // After a last answer: the client may still be sending what it meant as the request (a body
    // refused by its size); closing on unread bytes would reset the connection before the client
    // reads the answer. So the send side is shut and what arrives is read and dropped, briefly.
    void Linger() {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        buffer.clear();
        // A fixed end for the whole of the draining: Drain sets the same time again before each
        // read, so a client that keeps sending cannot extend it.
        lingerUntil = SteadyClock::now() + std::chrono::seconds(2);
        Drain();
    }
    void Drain() {
        stream.expires_at(lingerUntil);
        // The bytes are never committed, so the buffer does not grow and each read overwrites the
        // last.
        stream.async_read_some(buffer.prepare(kReadChunk),
                               [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                   self->drained += n;
                                   if (ec || self->drained > kLingerLimit) return self->Close();
                                   self->Drain();
                               });
    }

    // Closing ends any pending operation with an error, whose handler may call this again; errors
    // are ignored, so the repeat does nothing. The session itself goes with its last reference.
    void Close() {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream.socket().close(ignored);
    }

    std::shared_ptr<Impl> owner;
    beast::tcp_stream stream;
    // 16 KiB + 4 * 16 KiB = 80 KiB, the ceiling ReadMore checks against.
    beast::flat_buffer buffer{kHeaderLimit + 4 * kReadChunk};
    std::optional<http::request_parser<http::string_body>> parser;
    std::string peer, localAddress;
    int remotePort = 0, localPort = 0;
    SteadyClock::time_point deadline, lingerUntil;
    std::size_t drained = 0;
    bool started = false, headerChecked = false, continuePending = false, keepAlive = true, busy = false;
};

// One accept is pending at a time, and its handler starts the next. The new socket belongs to the
// loop picked here, so its session runs there and not on the acceptor's.
void HttpListener::Impl::Accept() {
    if (stopping) return;
    acceptor->async_accept(loops.Next(), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (self->stopping) return;
        if (ec) {
            // This is what closing the acceptor in Stop gives; trying again would be pointless.
            if (ec == asio::error::operation_aborted) return;
            // Out of descriptors, most likely: wait a moment rather than spin on the same error.
            static std::atomic<int> reported{0};
            // At one try every 50 ms, a lasting error is logged about every 50 seconds.
            if (reported.fetch_add(1) % 1000 == 0)
                vserver::Log(LogPriority::Error, "cannot accept a connection: " + ec.message());
            auto timer =
                std::make_shared<asio::steady_timer>(self->acceptor->get_executor(), std::chrono::milliseconds(50));
            // The handler holds the timer, which would otherwise be destroyed at once and cancel
            // the wait.
            timer->async_wait([self, timer](beast::error_code) { self->Accept(); });
            return;
        }
        beast::error_code ignored;
        auto remote = socket.remote_endpoint(ignored);
        std::string address = ignored ? std::string() : remote.address().to_string();
        // An IPv4 client reached through an IPv6 socket loses its seven-character prefix, so that
        // it shares one count with the same client seen over IPv4.
        if (address.rfind("::ffff:", 0) == 0) address.erase(0, 7);
        if (!self->Admit(address)) {
            // Over its share: told so at once rather than left waiting.
            static const std::string busy =
                "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
            // A client that does not read must not hold up the accepting loop; what cannot be sent
            // at once is dropped.
            socket.non_blocking(true, ignored);
            socket.send(asio::buffer(busy), 0, ignored);
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        } else {
            socket.set_option(tcp::no_delay(true), ignored);
            // From here the session owns the slot taken by Admit and returns it when destroyed.
            auto session = std::make_shared<Session>(self, std::move(socket), std::move(address));
            asio::post(session->Executor(), [session] { session->Start(); });
        }
        self->Accept();
    });
}

HttpListener::HttpListener(const Router& router, WorkerPool& workers, EventLoops& loops, ConnectionLimits limits)
    : impl(std::make_shared<Impl>(router, workers, loops, limits)) {}

// Call this only once the event loops have stopped: the acceptor is destroyed here without posting
// to its loop.
HttpListener::~HttpListener() {
    Stop();
    // The loops have stopped by now; the acceptor must not outlive them.
    impl->acceptor.reset();
}

// Takes a numeric address or "localhost"; other names are not resolved. Port 0 lets the system
// choose, and the port really bound is returned. Failures are thrown as runtime_error.
int HttpListener::Listen(const std::string& host, int port) {
    beast::error_code ec;
    auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (ec) throw std::runtime_error("cannot listen on " + host + ": not an address");
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    impl->acceptor.emplace(impl->loops.At(0));
    impl->acceptor->open(endpoint.protocol(), ec);
    // Lets a restarted server bind while connections of the previous run are still in TIME_WAIT.
    // Each step runs only if the one before succeeded, so ec keeps the first error.
    if (!ec) impl->acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) impl->acceptor->bind(endpoint, ec);
    // A burst of clients connecting at once must not wait for SYN retries.
    if (!ec) impl->acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
    return impl->acceptor->local_endpoint().port();
}

void HttpListener::Start() {
    // Posted so that the acceptor is used from its own loop, as the close in Stop is.
    asio::post(impl->acceptor->get_executor(), [self = impl] { self->Accept(); });
}

void HttpListener::Stop() {
    // The exchange lets only the first call through. Without a Listen before it, the call returns
    // and leaves stopping unset.
    if (!impl->acceptor || impl->stopping.exchange(true)) return;
    asio::post(impl->acceptor->get_executor(), [self = impl] {
        beast::error_code ignored;
        self->acceptor->close(ignored);
    });
    // Taken out under the lock, closed outside it: the last reference may go here, and a
    // session's destructor takes the lock.
    std::vector<std::shared_ptr<Impl::Session>> open;
    {
        std::lock_guard guard(impl->lock);
        for (Impl::Session* s : impl->sessions) {
            // Null for a session whose destructor is already waiting for this lock; it needs no
            // closing.
            if (auto session = s->Shared()) open.push_back(std::move(session));
        }
    }
    for (auto& s : open) s->CloseIfIdle();
    // Gives the references back before the wait, which lasts at most 500 * 10 ms = 5 s.
    open.clear();
    // Answers being made are finished and written.
    for (int i = 0; i < 500 && impl->answering.load() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Set this before Start: it is read without a lock. Workers and event loops both call it, so the
// logger must bear calls from several threads at once.
void HttpListener::SetLogger(Logger l) { impl->logger = std::move(l); }

std::size_t HttpListener::OpenConnections() const { return impl->open.load(); }

}  // namespace vserver
