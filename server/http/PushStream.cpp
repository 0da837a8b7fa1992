/*
 * Streams queued push messages to devices as server-sent events, one long-lived response per
 * connection. Serve checks the bearer token and gives the library a content provider, which calls
 * Pump again and again: each call sends what the queue returns, or sleeps until Wake, Stop or the
 * heartbeat. Wake carries no message, only a new generation, so Pump reads the messages themselves
 * from the queue. Start binds before its thread listens, and Stop must rouse the sleeping Pumps
 * before that thread can be joined.
 */
#include "server/http/PushStream.h"

#include "server/game/PushQueue.h"
#include "server/game/Reply.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace vserver {

namespace {

// A thread per connection, started on demand: a stream waits for most of its life, so a fixed
// pool would either be huge or let a few idle streams block the rest.
class ThreadPerConnection : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override {
        std::lock_guard guard(lock_);
        Reap();
        auto done = std::make_shared<std::atomic<bool>>(false);
        threads_.push_back({std::thread([fn = std::move(fn), done] {
                                fn();
                                done->store(true);
                            }),
                            done});
    }
    // The list is swapped out so that the joins run without lock_; they last until each
    // connection's job has returned.
    void shutdown() override {
        std::list<Worker> all;
        {
            std::lock_guard guard(lock_);
            all.swap(threads_);
        }
        for (auto& w : all) w.thread.join();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Joins only threads that have set done, their last step, so enqueue hardly waits. The caller
    // holds lock_.
    void Reap() {
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::mutex lock_;
    std::list<Worker> threads_;
};

// Gives 0 for anything but 1 to 18 digits, a length that cannot overflow 64 bits: "42" goes 4,
// then 4 * 10 + 2 = 42, while "12a" gives 0.
std::int64_t ParseEventId(const std::string& text) {
    if (text.empty() || text.size() > 18) return 0;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

struct PushStream::Impl {
    // Must have run its callback by the time it returns, since callers read the captured results
    // at once.
    Locked locked;
    Options options;
    httplib::Server http;
    std::thread thread;
    int port = 0;
    // Guards generation and stopping, the two values a sleeping Pump checks.
    std::mutex lock;
    std::condition_variable changed;
    std::uint64_t generation = 0;  // bumped by every Wake
    bool stopping = false;
    std::atomic<int> open{0};

    Impl(Locked l, Options o) : locked(std::move(l)), options(std::move(o)) {}

    void Serve(const httplib::Request& req, httplib::Response& res) {
        const std::string auth = req.get_header_value("Authorization");
        const std::string bearer = "Bearer ";
        std::optional<std::int64_t> device;
        if (auth.rfind(bearer, 0) == 0) {
            const std::string token = auth.substr(bearer.size());
            locked([&](GameContext& ctx) { device = PushQueue(ctx).Device(token); });
        }
        if (!device) {
            res.status = 401;
            res.set_content("{\"Status\":\"Unauthorized\",\"Message\":\"unknown device token\"}", kJsonType);
            return;
        }
        if (open.load() >= options.maxStreams) {
            res.status = 503;
            res.set_content("{\"Status\":\"Busy\",\"Message\":\"too many open streams\"}", kJsonType);
            return;
        }
        const std::int64_t acked = ParseEventId(req.get_header_value("Last-Event-ID"));
        // The provider runs after Serve has returned, so what it changes between calls lives on
        // the heap.
        auto cursor = std::make_shared<std::int64_t>(acked);
        auto first = std::make_shared<bool>(true);
        const std::int64_t id = *device;
        // Counted down by the releaser below, which the library runs when the response is done
        // with, however it ended.
        open.fetch_add(1);
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, id, acked, cursor, first](std::size_t, httplib::DataSink& sink) {
                return Pump(id, *first ? acked : 0, *cursor, sink, *first);
            },
            [this](bool) { open.fetch_sub(1); });
    }

    // Sends what waits, or waits for more up to a heartbeat. False ends the stream.
    bool Pump(std::int64_t device, std::int64_t acked, std::int64_t& cursor, httplib::DataSink& sink, bool& first) {
        // Taken before the queue is read: if seen is 7 and a Wake during the query makes it 8, the
        // wait below ends at once instead of missing the message until the heartbeat.
        std::uint64_t seen;
        {
            std::lock_guard guard(lock);
            if (stopping) return false;
            seen = generation;
        }
        std::vector<PushQueue::Queued> pending;
        locked([&](GameContext& ctx) { pending = PushQueue(ctx).Pending(device, acked, cursor); });
        if (first) {
            first = false;
            // Sent even when nothing is pending. The colon line is a comment to the client, and
            // retry asks it to wait 2000 ms before reconnecting.
            static const std::string hello = ": connected\nretry: 2000\n\n";
            if (!sink.write(hello.data(), hello.size())) return false;
        }
        for (const auto& m : pending) {
            const std::string event = "id: " + std::to_string(m.id) + "\nevent: message\ndata: " + m.json + "\n\n";
            if (!sink.write(event.data(), event.size())) return false;
            // Moves only after a successful write, so the cursor never passes a message that was
            // not written.
            cursor = m.id;
        }
        // Has the library call again, so the queue is read once more before any sleep.
        if (!pending.empty()) return true;
        std::unique_lock guard(lock);
        const bool woken = changed.wait_for(guard, std::chrono::seconds(options.heartbeatSeconds),
                                            [&] { return stopping || generation != seen; });
        if (stopping) return false;
        if (!woken) {
            static const std::string ping = ": ping\n\n";
            // A slow client must not hold the lock that Wake and Stop need.
            guard.unlock();
            return sink.write(ping.data(), ping.size());
        }
        return true;
    }
};

PushStream::PushStream(Locked locked, Options options)
    : impl(std::make_unique<Impl>(std::move(locked), std::move(options))) {
    auto& http = impl->http;
    http.new_task_queue = [] { return new ThreadPerConnection(); };
    http.set_tcp_nodelay(true);
    // One request per connection, so its thread ends with the stream.
    http.set_keep_alive_max_count(1);
    http.set_read_timeout(5, 0);
    http.Get("/push/stream", [this](const httplib::Request& req, httplib::Response& res) { impl->Serve(req, res); });
}

PushStream::~PushStream() { Stop(); }

int PushStream::Start() {
    auto& http = impl->http;
    int port = impl->options.port;
    if (port == 0) {
        port = http.bind_to_any_port(impl->options.host);
    } else if (!http.bind_to_port(impl->options.host, port)) {
        port = -1;
    }
    if (port < 0) throw std::runtime_error("cannot listen for push streams on " + impl->options.host);
    impl->port = port;
    impl->thread = std::thread([this] { impl->http.listen_after_bind(); });
    // Waits up to about a second for the listening loop to report that it runs.
    for (int i = 0; i < 500 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return port;
}

void PushStream::Stop() {
    {
        std::lock_guard guard(impl->lock);
        if (impl->stopping) return;
        impl->stopping = true;
    }
    // Comes before the join: the listening thread ends only after its connection threads, and a
    // sleeping Pump would hold them up until its heartbeat.
    impl->changed.notify_all();
    impl->http.stop();
    if (impl->thread.joinable()) impl->thread.join();
}

void PushStream::Wake() {
    {
        std::lock_guard guard(impl->lock);
        // Changed under the lock, so it cannot slip between a Pump's check and its sleep.
        ++impl->generation;
    }
    impl->changed.notify_all();
}

std::string PushStream::Url() const {
    return "http://" + impl->options.host + ":" + std::to_string(impl->port) + "/push/stream";
}

int PushStream::OpenStreams() const { return impl->open.load(); }

}  // namespace vserver
