/*
 * Keeps one long-lived HTTP response open per device and writes new messages into it as
 * server-sent events. Accept makes a Client for a connection; the Client reads one GET request, a
 * worker looks up its token or ticket, and the loop then registers the stream and sends its
 * backlog. New messages take a second path: Wake or the heartbeat calls Refresh, a worker reads
 * what is new, and Deliver hands it to the streams that are up to date. Database work runs on
 * workers and its results are posted back, because connection state belongs to the single loop
 * thread. Each stream's cursor joins the two paths, so a message that reaches it by both is sent
 * once.
 */
#include "server/http/PushStream.h"

#include "server/game/PushQueue.h"
#include "server/http/EventLoops.h"
#include "server/http/LogText.h"
#include "server/http/ServerLog.h"
#include "server/http/WorkerPool.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <atomic>
#include <deque>
#include <future>
#include <iostream>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace vserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
constexpr std::size_t kHeaderLimit = 8 * 1024;
constexpr std::size_t kOutboxLimit = 64;  // messages waiting on a socket that does not take them
constexpr int kBatch = 500;               // messages fetched at once for the fan-out
constexpr int kPendingLimit = 100;        // of one device's, at once

// Anything but 1 to 18 decimal digits counts as 0, meaning no message received yet. Eighteen
// digits stay below the 64-bit limit, so the sum cannot overflow: "42" goes 4, then 42, while
// "42a" and a 19-digit number give 0.
std::int64_t ParseEventId(std::string_view text) {
    if (text.empty() || text.size() > 18) return 0;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The "ticket" field of a stream address's query; empty when absent or not a ticket's characters.
std::string TicketOf(std::string_view target) {
    // For "/push/stream?x=1&ticket=ab.12" the query is "x=1&ticket=ab.12"; the field "x=1" is
    // skipped with its "&", and "ab.12" is returned. The first ticket field decides: if its value
    // is bad, later ones are not looked at.
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) return {};
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view field = query.substr(0, end);
        if (field.substr(0, 7) == "ticket=") {
            const std::string_view value = field.substr(7);
            if (value.empty() || value.size() > 128 ||
                value.find_first_not_of("0123456789abcdef.") != std::string_view::npos)
                return {};
            return std::string(value);
        }
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return {};
}

// Frames text for chunked transfer: the length in hexadecimal, then the bytes, so 26 bytes are
// preceded by "1a". The text must not be empty, since a chunk of length 0 ends the whole response.
std::string Chunk(const std::string& text) {
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", text.size());
    return size + text + "\r\n";
}

// The bytes are shared, so one message for many streams is built once and queued by pointer. The
// JSON has to be a single line, because a line break ends the data field; the id is what a browser
// sends back as Last-Event-ID.
std::shared_ptr<const std::string> EventChunk(std::int64_t id, const std::string& json) {
    return std::make_shared<const std::string>(
        Chunk("id: " + std::to_string(id) + "\nevent: message\ndata: " + json + "\n\n"));
}

std::string Answer(int status, const char* reason, const std::string& json) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(json.size()) +
           "\r\n\r\n" + json;
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// Handlers and worker jobs hold this by shared_ptr, so it outlives the call that queued them. The
// io_context is only referenced; it belongs to the loop.
struct PushStream::Impl : std::enable_shared_from_this<PushStream::Impl> {
    class Client;
    struct Ack {
        std::int64_t device, acked, seenAt;
    };

    Transact transact;
    WorkerPool& workers;
    Options options;
    asio::io_context& io;
    std::optional<tcp::acceptor> acceptor;
    // Optional so that Release can destroy the timers before their io_context, even while a queued
    // handler still holds this object.
    std::optional<asio::steady_timer> heartbeat{std::in_place, io}, flush{std::in_place, io};
    int port = 0;
    // These two are atomic because Stop, Wake and OpenStreams use them from the caller's thread.
    std::atomic<bool> stopping{false};
    std::atomic<int> streamsOpen{0};

    // Touched on the loop alone.
    std::unordered_map<std::string, int> perAddress;
    // Counts every accepted connection, including those still sending a request or being refused;
    // streams holds only the authorized ones.
    int connections = 0;
    std::unordered_set<std::shared_ptr<Client>> clients;
    std::unordered_map<std::int64_t, std::shared_ptr<Client>> streams;  // by device: one each
    std::int64_t fannedOut = 0;                                         // the newest message sent on to the streams
    // At most one read is under way. Calls to Refresh during it only set refreshAgain, so a burst
    // of wakes costs one further read.
    bool refreshing = false, refreshAgain = false;
    std::vector<Ack> acks;  // saved in one transaction a second

    Impl(Transact t, WorkerPool& w, Options o, asio::io_context& context)
        : transact(std::move(t)), workers(w), options(std::move(o)), io(context) {}

    // Before the loop goes: what lives on it must go first.
    void Release() {
        streams.clear();
        clients.clear();
        acceptor.reset();
        heartbeat.reset();
        flush.reset();
    }

    void Accept();
    void Refresh();
    void Deliver(std::vector<PushQueue::Fresh> fresh, std::vector<std::vector<std::int64_t>> targets);
    void Beat();
    void Flush();
    // Runs on a worker, or on the caller's thread during Stop. A failed batch is logged and
    // dropped; a client that reconnects with its Last-Event-ID brings its position again.
    void SaveAcks(std::vector<Ack> batch) {
        if (batch.empty()) return;
        try {
            transact(false, [&](GameContext& ctx) {
                PushQueue queue(ctx);
                for (const Ack& a : batch) queue.Acknowledge(a.device, a.acked, a.seenAt);
            });
        } catch (const std::exception& e) {
            Log(LogPriority::Error, std::string("push acknowledgements not saved: ") + LogText(e.what()));
        }
    }
};

// One connection, from its request to its end: either Refuse, a short answer and Linger, or
// OnAuthorized and then events until Close. Its methods run on the loop; worker jobs use copied
// values and post back. Pending handlers hold a shared_ptr, so the object survives its removal
// from the owner's set.
class PushStream::Impl::Client : public std::enable_shared_from_this<Client> {
public:
    Client(Impl& o, tcp::socket s, std::string a)
        : owner(o), socket(std::move(s)), timer(o.io), address(std::move(a)) {}

    // Separate from the constructor because shared_from_this needs a shared_ptr to exist already.
    void Start() {
        request.emplace();
        request->parser.header_limit(kHeaderLimit);
        request->parser.body_limit(0);
        // One deadline for the whole request: it is not renewed by each read, so a client sending
        // a byte at a time gains nothing.
        timer.expires_after(owner.options.requestDeadline);
        // Parse and Refuse reset the request, so an expiry that was already queued when the timer
        // was cancelled finds none and does nothing.
        timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            // Slow or silent: it has had its time.
            if (!ec && self->request) {
                LogSometimes(LogPriority::Notice, "slow stream request",
                             "a push stream request from " + LogText(self->address) +
                                 " did not arrive in time; the connection is closed");
                self->Close();
            }
        });
        Read();
    }

    // May be called repeatedly and from any handler on the loop; only the first call counts. It
    // gives back what Accept counted, so each connection must end here.
    void Close() {
        if (closed) return;
        closed = true;
        beast::error_code ignored;
        timer.cancel();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        // The device is 0 until the lookup succeeds, so a connection that never became a stream
        // leaves the map, the open count and the acknowledgements alone.
        if (device != 0) {
            auto it = owner.streams.find(device);
            if (it != owner.streams.end() && it->second.get() == this) {
                owner.streams.erase(it);
                --owner.streamsOpen;
            }
            owner.acks.push_back({device, 0, Now()});
        }
        if (--owner.perAddress[address] <= 0) owner.perAddress.erase(address);
        --owner.connections;
        // Last, because this drops the owner's reference; from here only the caller or pending
        // handlers keep the object alive.
        owner.clients.erase(shared_from_this());
    }

    // May close the stream when its outbox is full, which removes it from the owner's maps.
    // Callers looping over those maps must allow for that.
    void Send(const std::shared_ptr<const std::string>& bytes) {
        if (closed) return;
        // A reader this far behind gets the rest from the database when it comes back.
        if (outbox.size() >= kOutboxLimit) return Close();
        outbox.push_back(bytes);
        // The message being written stays at the front, so a size of 1 means no write was running.
        // Otherwise the running write's handler goes on to this one; two writes at once could mix
        // their bytes.
        if (outbox.size() == 1) WriteNext();
    }

    // True from the start until the first backlog has been applied, and again during each CatchUp.
    // Deliver passes over the stream meanwhile.
    bool Syncing() const { return syncing; }
    std::int64_t cursor = 0;  // the newest message this stream has sent

    // Back on the loop with the worker's findings. The client may have closed during the lookup,
    // in which case nothing is registered.
    void OnAuthorized(std::optional<std::int64_t> found, std::int64_t acked, std::vector<PushQueue::Queued> pending,
                      std::int64_t snapshot) {
        if (closed) return;
        if (!found) {
            return Refuse(401, "Unauthorized", "{\"Status\":\"Unauthorized\",\"Message\":\"unknown device token\"}");
        }
        device = *found;
        auto [it, fresh] = owner.streams.try_emplace(device, shared_from_this());
        if (!fresh) {
            // One stream a device: the new one replaces the old.
            auto old = it->second;
            it->second = shared_from_this();
            // With device 0, the old stream's Close skips its stream part: the map entry now
            // belongs to the new one, the open count stays the same, and no acknowledgement is
            // queued.
            old->device = 0;
            old->Close();
        } else {
            ++owner.streamsOpen;
        }
        owner.acks.push_back({device, acked, Now()});
        // Sending starts after the last acknowledged id. The response head is queued before Apply,
        // so it comes ahead of the first event.
        cursor = acked;
        static const std::string fields =
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
            "Transfer-Encoding: chunked\r\nConnection: close\r\n";
        // A line starting with a colon is a comment that event stream readers ignore; retry asks
        // the browser to wait 2000 ms before reconnecting.
        static const std::string greeting = Chunk(": connected\nretry: 2000\n\n");
        static const auto headBytes = std::make_shared<const std::string>(fields + "\r\n" + greeting);
        // A browser lets a page of another origin read the response only if that origin is named
        // here, so this head is built per stream while the plain one is shared.
        if (pageOrigin.empty())
            Send(headBytes);
        else
            Send(std::make_shared<const std::string>(fields + "Access-Control-Allow-Origin: " + pageOrigin +
                                                     "\r\nVary: Origin\r\n\r\n" + greeting));
        Apply(pending, snapshot);
        Watch();
    }

private:
    struct Request {
        beast::flat_buffer buffer{kHeaderLimit + 1024};
        http::request_parser<http::empty_body> parser;
    };

    void Read() {
        auto& buffer = request->buffer;
        // A full buffer has no room left, and a read of zero bytes would complete at once without
        // getting any further.
        if (buffer.size() >= buffer.max_size()) return Refuse(400, "Bad Request", "{\"Status\":\"BadRequest\"}");
        // prepare throws when asked for more than the maximum, so the size is clipped: with 8192
        // of 9216 bytes held, 1024 are requested instead of 2048.
        socket.async_read_some(buffer.prepare(std::min<std::size_t>(2048, buffer.max_size() - buffer.size())),
                               [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                   if (ec || self->closed) return self->Close();
                                   self->request->buffer.commit(n);
                                   self->Parse();
                               });
    }

    void Parse() {
        beast::error_code ec;
        auto& buffer = request->buffer;
        auto& parser = request->parser;
        // The parser may take only part of the bytes. What it leaves stays in the buffer and is
        // offered again together with the next read.
        const std::size_t used = parser.put(buffer.data(), ec);
        buffer.consume(used);
        if (ec == http::error::need_more) return Read();
        if (ec || !parser.is_header_done())
            return Refuse(400, "Bad Request", "{\"Status\":\"BadRequest\",\"Message\":\"not a stream request\"}");
        const auto& header = parser.get();
        const std::string_view target(header.target().data(), header.target().size());
        // The path is compared without its query: "/push/stream?ticket=ab" is cut at the question
        // mark. With no question mark, substr takes the whole target.
        if (header.method() != http::verb::get || target.substr(0, target.find('?')) != "/push/stream")
            return Refuse(404, "Not Found", "{\"Status\":\"NotFound\",\"Message\":\"no such stream\"}");
        const auto authField = header[http::field::authorization];
        const std::string_view auth(authField.data(), authField.size());
        const std::string_view bearer = "Bearer ";
        std::string token;
        if (auth.size() > bearer.size() && auth.substr(0, bearer.size()) == bearer)
            token = std::string(auth.substr(bearer.size()));
        // A bearer token takes precedence; the address is searched for a ticket only when the
        // header gave none.
        const std::string ticket = token.empty() ? TicketOf(target) : std::string();
        const auto lastId = header["Last-Event-ID"];
        const std::int64_t claimed = ParseEventId(std::string_view(lastId.data(), lastId.size()));
        const auto originField = header[http::field::origin];
        const std::string origin(originField.data(), originField.size());
        // The header views point into the parser, so the token, ticket, id and origin had to be
        // copied before this line.
        request.reset();
        timer.cancel();
        if (!origin.empty()) {
            // Another site's page must not read a stream (CORS would hide it; it is refused outright).
            beast::error_code ignored;
            const std::string local = socket.local_endpoint(ignored).address().to_string();
            // Requests without an Origin header skip this check. With one, a missing pageOrigin
            // callback means refusal, not permission.
            if (!owner.options.pageOrigin || !owner.options.pageOrigin(origin, local))
                return Refuse(403, "Forbidden", "{\"Status\":\"Forbidden\",\"Message\":\"not the game's page\"}");
            pageOrigin = origin;
        }
        // Turns away a token of the wrong length without a database read. A 10-character token
        // leaves the ticket empty, so it ends here with 401.
        if (token.size() != 64 && ticket.empty())
            return Refuse(401, "Unauthorized", "{\"Status\":\"Unauthorized\",\"Message\":\"unknown device token\"}");
        // The device is looked up by a worker; until it is known, nothing is held for it.
        owner.workers.Submit([self = shared_from_this(), token, ticket, claimed] {
            std::optional<std::int64_t> found;
            std::int64_t acked = claimed, snapshot = 0;
            std::vector<PushQueue::Queued> pending;
            try {
                self->owner.transact(true, [&](GameContext& ctx) {
                    PushQueue queue(ctx);
                    // The newest id is read in the same transaction as the backlog, so Apply can
                    // tell how far this read could see.
                    snapshot = queue.LatestId();
                    found = ticket.empty() ? queue.Device(token) : queue.TicketDevice(ticket);
                    if (!found) return;
                    // The later of the client's claim and the stored position wins: claimed 42 and
                    // stored 40 give a backlog that starts after 42.
                    acked = std::max(claimed, queue.Acknowledged(*found));
                    pending = queue.Pending(*found, acked, kPendingLimit);
                });
            } catch (const std::exception& e) {
                Log(LogPriority::Error, std::string("push stream: ") + LogText(e.what()));
                // No answer is sent after a database error, only a close. It is posted because
                // Close belongs to the loop.
                asio::post(self->owner.io, [self] { self->Close(); });
                return;
            }
            asio::post(self->owner.io, [self, found, acked, pending = std::move(pending), snapshot]() mutable {
                self->OnAuthorized(found, acked, std::move(pending), snapshot);
            });
        });
    }

    // Sends what the database had for this device, and fetches more when the fan-out has moved
    // past what that read could see (or there was more than one read's worth).
    void Apply(const std::vector<PushQueue::Queued>& pending, std::int64_t snapshot) {
        for (const auto& m : pending) {
            // The cursor only moves forward, so a message at or below it has been dealt with and
            // is not sent twice.
            if (m.id <= cursor) continue;
            Send(EventChunk(m.id, m.json));
            cursor = m.id;
        }
        syncing = false;
        if (closed) return;
        // If the snapshot was 100 and the fan-out has reached 103, Deliver passed over this stream
        // for 101 to 103, so they are read now. A full read of 100 may also have left some behind.
        // Otherwise later messages come through Deliver; nothing slips between, as both run on the
        // loop.
        if (snapshot < owner.fannedOut || static_cast<int>(pending.size()) >= kPendingLimit) CatchUp();
    }

    void CatchUp() {
        // Set before the read is queued: if Deliver sent a newer message meanwhile, the cursor
        // would jump past the ones still being fetched.
        syncing = true;
        owner.workers.Submit([self = shared_from_this(), device = device, after = cursor] {
            std::vector<PushQueue::Queued> pending;
            std::int64_t snapshot = 0;
            try {
                self->owner.transact(true, [&](GameContext& ctx) {
                    PushQueue queue(ctx);
                    snapshot = queue.LatestId();
                    pending = queue.Pending(device, after, kPendingLimit);
                });
            } catch (const std::exception& e) {
                Log(LogPriority::Error, std::string("push stream: ") + LogText(e.what()));
                asio::post(self->owner.io, [self] { self->Close(); });
                return;
            }
            asio::post(self->owner.io, [self, pending = std::move(pending), snapshot] {
                if (!self->closed) self->Apply(pending, snapshot);
            });
        });
    }

    // A stream's client sends nothing more: readable means it has closed (or sends junk, dropped).
    void Watch() {
        // Waits for readability instead of keeping a read open, so an idle stream needs no receive
        // buffer.
        socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
            if (ec || self->closed) return self->Close();
            char junk[512];
            beast::error_code readError;
            const std::size_t n = self->socket.read_some(asio::buffer(junk), readError);
            if (readError || n == 0) return self->Close();
            self->Watch();
        });
    }

    // The front message stays queued until the handler runs, because async_write only borrows its
    // bytes. Close leaves the outbox untouched for the same reason.
    void WriteNext() {
        asio::async_write(socket, asio::buffer(*outbox.front()),
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (self->closed) return;
                              if (ec) return self->Close();
                              self->outbox.pop_front();
                              if (self->closingAfterWrite && self->outbox.empty()) return self->Linger();
                              if (!self->outbox.empty()) self->WriteNext();
                          });
    }

    // After a refusal: the client may still be sending; closing on unread bytes would reset the
    // connection before it reads the answer. So the send side is shut and the rest dropped, briefly.
    void Linger() {
        beast::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_send, ignored);
        // Reuses the request's timer. Drop closes sooner if the client ends its side; this ends
        // the wait for one that keeps sending.
        timer.expires_after(std::chrono::seconds(1));
        timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->Close();
        });
        Drop();
    }
    void Drop() {
        static char junk[4096];  // what is dropped; one loop thread writes it
        socket.async_read_some(asio::buffer(junk), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec || self->closed) return self->Close();
            self->Drop();
        });
    }

    // Used only before a stream is registered. The connection still counts against the limits
    // until Linger ends and Close runs.
    void Refuse(int status, const char* reason, const std::string& json) {
        LogSometimes(
            LogPriority::Notice, "refused stream",
            "a push stream request from " + LogText(address) + " was refused (" + std::to_string(status) + ")");
        request.reset();
        timer.cancel();
        closingAfterWrite = true;
        Send(std::make_shared<const std::string>(Answer(status, reason, json)));
    }

    Impl& owner;
    tcp::socket socket;
    asio::steady_timer timer;
    std::string address;
    std::optional<Request> request;  // while the request is read
    std::deque<std::shared_ptr<const std::string>> outbox;
    std::int64_t device = 0;
    std::string pageOrigin;  // of a page allowed to read this stream
    bool closed = false, syncing = true, closingAfterWrite = false;
};

void PushStream::Impl::Accept() {
    if (stopping) return;
    acceptor->async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (self->stopping) return;
        if (ec) {
            if (ec == asio::error::operation_aborted) return;
            // fetch_add returns the previous value, so failures 1, 1001, 2001 and so on are
            // logged.
            static std::atomic<int> reported{0};
            if (reported.fetch_add(1) % 1000 == 0)
                Log(LogPriority::Error, "cannot accept a push stream: " + ec.message());
            // A lasting error would make accept fail again at once, so the pause keeps the loop
            // from spinning. The handler holds the timer, which would otherwise be destroyed and
            // cancelled here.
            auto timer = std::make_shared<asio::steady_timer>(self->io, std::chrono::milliseconds(50));
            timer->async_wait([self, timer](beast::error_code) { self->Accept(); });
            return;
        }
        beast::error_code ignored;
        auto remote = socket.remote_endpoint(ignored);
        std::string address = ignored ? std::string() : remote.address().to_string();
        // Looking up an address creates its entry with 0. A refusal that finds 0 erases it again,
        // so refused addresses do not pile up in the map.
        int& held = self->perAddress[address];
        if (self->connections >= self->options.maxStreams || held >= self->options.streamsPerAddress) {
            if (held == 0) self->perAddress.erase(address);
            static const std::string busy =
                Answer(503, "Service Unavailable", "{\"Status\":\"Busy\",\"Message\":\"too many open streams\"}");
            // The answer is sent directly from the loop, so the socket must not block: a peer that
            // takes nothing would hold up every stream.
            socket.non_blocking(true, ignored);
            socket.send(asio::buffer(busy), 0, ignored);
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        } else {
            ++held;
            ++self->connections;
            socket.set_option(tcp::no_delay(true), ignored);
            auto client = std::make_shared<Client>(*self, std::move(socket), std::move(address));
            self->clients.insert(client);
            client->Start();
        }
        self->Accept();
    });
}

// One read for every stream of this process: what is new, and for whom.
void PushStream::Impl::Refresh() {
    if (stopping) return;
    // Only Deliver clears this flag, so each submitted read must end in a Deliver.
    if (refreshing) {
        refreshAgain = true;
        return;
    }
    refreshing = true;
    workers.Submit([self = shared_from_this(), after = fannedOut] {
        std::vector<PushQueue::Fresh> fresh;
        std::vector<std::vector<std::int64_t>> targets;
        try {
            self->transact(true, [&](GameContext& ctx) {
                PushQueue queue(ctx);
                fresh = queue.Since(after, kBatch);
                // Entries are appended here while fresh is assigned, so clearing keeps both lists
                // the same length should the body run more than once.
                targets.clear();
                // targets[i] lists the devices for fresh[i]: the one named device, or the topic's
                // devices when deviceId is 0.
                for (const auto& m : fresh)
                    targets.push_back(m.deviceId != 0 ? std::vector<std::int64_t>{m.deviceId}
                                                      : queue.TopicDevices(m.topic, m.id));
            });
        } catch (const std::exception& e) {
            Log(LogPriority::Error, std::string("push messages not read: ") + LogText(e.what()));
            // Empty lists still go to Deliver, which ends the read without moving fannedOut. The
            // next wake or heartbeat reads from the same place.
            fresh.clear();
            targets.clear();
        }
        asio::post(self->io, [self, fresh = std::move(fresh), targets = std::move(targets)]() mutable {
            self->Deliver(std::move(fresh), std::move(targets));
        });
    });
}

void PushStream::Impl::Deliver(std::vector<PushQueue::Fresh> fresh, std::vector<std::vector<std::int64_t>> targets) {
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const auto& m = fresh[i];
        std::shared_ptr<const std::string> bytes;
        for (std::int64_t device : targets[i]) {
            auto it = streams.find(device);
            if (it == streams.end()) continue;
            Client& stream = *it->second;
            // A stream still reading its backlog fetches this one itself.
            if (stream.Syncing() || m.id <= stream.cursor) continue;
            if (!bytes) bytes = EventChunk(m.id, m.json);
            // Moved before Send, because Send may close the stream and take it out of the map.
            stream.cursor = m.id;
            stream.Send(bytes);
        }
        // Advances even when no stream wanted the message; a stream still syncing compares its
        // snapshot with this to see what it missed.
        fannedOut = std::max(fannedOut, m.id);
    }
    refreshing = false;
    // A full batch suggests more is waiting: 1200 new messages are read as 500, 500 and 200, and
    // the last, being short, ends the round.
    if (refreshAgain || static_cast<int>(fresh.size()) >= kBatch) {
        refreshAgain = false;
        Refresh();
    }
}

void PushStream::Impl::Beat() {
    heartbeat->expires_after(std::chrono::seconds(options.heartbeatSeconds));
    heartbeat->async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->stopping) return;
        static const auto ping = std::make_shared<const std::string>(Chunk(": ping\n\n"));
        // Works on a copy, since Send can close a stream and erase it from the map being walked.
        std::vector<std::shared_ptr<Client>> all;
        all.reserve(self->streams.size());
        for (auto& [device, stream] : self->streams) all.push_back(stream);
        for (auto& stream : all) stream->Send(ping);
        // Without NOTIFY (SQLite, or a lost notification) this is when another process's messages arrive.
        self->Refresh();
        self->Beat();
    });
}

void PushStream::Impl::Flush() {
    flush->expires_after(std::chrono::seconds(1));
    flush->async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->stopping) return;
        if (!self->acks.empty()) {
            std::vector<Ack> batch;
            // The swap leaves an empty list for the loop to fill while a worker saves the old one.
            batch.swap(self->acks);
            self->workers.Submit([self, batch = std::move(batch)]() mutable { self->SaveAcks(std::move(batch)); });
        }
        self->Flush();
    });
}

PushStream::PushStream(Transact transact, WorkerPool& workers, Options options)
    : loop(std::make_unique<EventLoops>(1)),
      impl(std::make_shared<Impl>(std::move(transact), workers, std::move(options), loop->At(0))) {}

// Order matters: Stop closes the connections, Release destroys the acceptor and timers, and only
// then may the loop they run on go.
PushStream::~PushStream() {
    Stop();
    impl->Release();
    // Handlers still queued on the loop hold the channel; they go with it.
    loop.reset();
}

int PushStream::Start() {
    beast::error_code ec;
    const std::string& host = impl->options.host;
    // make_address accepts only numeric addresses, so localhost is translated by hand and other
    // host names are refused.
    auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (ec) throw std::runtime_error("cannot listen for push streams on " + host + ": not an address");
    tcp::endpoint endpoint(address, static_cast<unsigned short>(impl->options.port));
    impl->acceptor.emplace(impl->io);
    impl->acceptor->open(endpoint.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec keeps the first failure for the
    // message below.
    if (!ec) impl->acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) impl->acceptor->bind(endpoint, ec);
    if (!ec) impl->acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error("cannot listen for push streams on " + host + ": " + ec.message());
    // Read back from the socket because a configured port of 0 lets the system choose one.
    impl->port = impl->acceptor->local_endpoint().port();
    try {
        // The fan-out begins at the newest existing message; older ones reach a device through its
        // own backlog. This is set before the loop starts, so no handler can see it change.
        std::int64_t latest = 0;
        impl->transact(true, [&](GameContext& ctx) { latest = PushQueue(ctx).LatestId(); });
        impl->fannedOut = latest;
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("push streams: ") + e.what());
    }
    asio::post(impl->io, [self = impl] {
        self->Accept();
        self->Beat();
        self->Flush();
    });
    loop->Start();
    return impl->port;
}

void PushStream::Stop() {
    // Does nothing if Start never created the acceptor, or if an earlier call has already begun
    // stopping.
    if (!impl->acceptor || impl->stopping.exchange(true)) return;
    std::promise<void> closed;
    asio::post(impl->io, [self = impl, &closed] {
        beast::error_code ignored;
        self->acceptor->close(ignored);
        self->heartbeat->cancel();
        self->flush->cancel();
        // Copied because each Close erases its client from the set.
        std::vector<std::shared_ptr<Impl::Client>> all(self->clients.begin(), self->clients.end());
        for (auto& c : all) c->Close();
        closed.set_value();
    });
    closed.get_future().wait_for(std::chrono::seconds(5));
    loop->Stop();
    // Closing the streams queued their last acknowledgements and the flush timer is cancelled, so
    // the remainder is saved here on the calling thread.
    std::vector<Impl::Ack> batch;
    batch.swap(impl->acks);
    impl->SaveAcks(std::move(batch));
}

// Can be called from another thread: the refresh flags belong to the loop, so the work is posted
// there.
void PushStream::Wake() {
    if (impl->stopping) return;
    asio::post(impl->io, [self = impl] { self->Refresh(); });
}

std::string PushStream::Url() const {
    if (!impl->options.publicUrl.empty()) return impl->options.publicUrl;
    return "http://" + impl->options.host + ":" + std::to_string(impl->port) + "/push/stream";
}

// Counts authorized streams only, not connections still sending a request or being refused.
int PushStream::OpenStreams() const { return impl->streamsOpen.load(); }

}  // namespace vserver
