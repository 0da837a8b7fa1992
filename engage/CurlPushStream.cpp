// The desktop's push stream: one curl transfer at a time on a thread of its own, reconnecting
// with growing waits; what arrives waits for the frame loop's Take().
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engage/ServerPushService.h"
#include "engine/services/HttpClient.h"

namespace {

// Lives on Run's stack for one transfer; curl hands its address to both callbacks below.
struct StreamState {
    std::string buffer;
    std::function<void(const std::string&)> onBlock;
    const std::atomic<bool>* stopping;
};

// Curl delivers bytes in arbitrary pieces, so a block may be split across calls. Returning
// anything other than size * count makes curl end the transfer, which is how the size limit stops
// it.
std::size_t OnStreamBytes(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<StreamState*>(user);
    state->buffer.append(data, size * count);
    if (state->buffer.size() > (1u << 20)) return 0;  // no event is that large: a hostile stream
    // Given "id:7\ndata:a\n\nid:8", end is 11: the first 11 characters go to onBlock, 13 are
    // erased, and "id:8" stays until its own blank line arrives.
    for (auto end = state->buffer.find("\n\n"); end != std::string::npos; end = state->buffer.find("\n\n")) {
        state->onBlock(state->buffer.substr(0, end));
        state->buffer.erase(0, end + 2);
    }
    return size * count;
}

// A non-zero answer aborts the transfer. Curl calls this even when no bytes arrive, so the
// destructor's join does not have to wait for the server.
int OnStreamProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<StreamState*>(user)->stopping->load() ? 1 : 0;
}

class CurlPushStream final : public PushStreamLink {
public:
    CurlPushStream(double retryFirstSeconds, double retryMaxSeconds, std::int64_t acked)
        : first_(retryFirstSeconds), max_(retryMaxSeconds), acked_(acked) {
        thread_ = std::thread([this] { Loop(); });
    }
    ~CurlPushStream() override {
        stopping_ = true;
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // The stream thread copies both values before each connection, so a transfer already running
    // keeps its old ones and the next connection uses these.
    void Open(const std::string& url, const std::string& device) override {
        {
            std::lock_guard guard(lock_);
            url_ = url;
            device_ = device;
        }
        wake_.notify_all();
    }
    void Acknowledge(std::int64_t id) override { acked_ = id; }
    // Swapping keeps the lock short: the caller works through the events without holding up the
    // stream thread.
    std::deque<Event> Take() override {
        std::deque<Event> arrived;
        std::lock_guard guard(lock_);
        arrived.swap(inbox_);
        return arrived;
    }
    bool Connected() const override { return connected_.load(); }

private:
    // With a first wait of 2 and a maximum of 300, short connections are followed by waits of 2,
    // 4, 8 and so on up to 256, then 300.
    void Loop() {
        double wait = first_;
        while (!stopping_) {
            std::string url, device;
            {
                std::unique_lock guard(lock_);
                wake_.wait(guard, [&] { return stopping_ || (!url_.empty() && !device_.empty()); });
                if (stopping_) return;
                url = url_;
                device = device_;
            }
            const bool wasConnected = Run(url, device, acked_.load());
            if (stopping_) return;
            if (wasConnected) wait = first_;
            std::unique_lock guard(lock_);
            // Only stopping ends this pause early; a call to Open wakes the thread, but the
            // predicate sends it back to sleep for the remaining time.
            wake_.wait_for(guard, std::chrono::duration<double>(wait), [&] { return stopping_.load(); });
            wait = std::min(wait * 2, max_);
        }
    }

    // One connection of the stream, until it ends; true when it was open for a while.
    bool Run(const std::string& url, const std::string& device, std::int64_t lastId) {
        if (!engine::HttpClient::CheckAddress(url).empty()) return false;
        CURL* curl = curl_easy_init();
        if (curl == nullptr) return false;
        StreamState state{{}, {}, &stopping_};
        // Runs on the stream thread inside curl_easy_perform, hence the lock around the inbox.
        // Blocks without a data line or a positive id are dropped, and the inbox takes no more
        // than 1000 messages between calls to Take.
        state.onBlock = [this](const std::string& block) {
            std::int64_t id = 0;
            std::string data;
            if (!ServerPushService::ParseEvent(block, id, data) || id <= 0) return;
            std::lock_guard guard(lock_);
            if (inbox_.size() < 1000) inbox_.push_back({id, std::move(data), false});
        };
        curl_slist* headers = nullptr;
        const std::string auth = "Authorization: Bearer " + device;
        headers = curl_slist_append(headers, auth.c_str());
        const std::string last = "Last-Event-ID: " + std::to_string(lastId);
        // Tells the server where to resume. With nothing handled yet, the header is left out.
        if (lastId > 0) headers = curl_slist_append(headers, last.c_str());
        headers = curl_slist_append(headers, "Accept: text/event-stream");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // Curl keeps the pointer to this list without copying it, so the list is freed only after
        // the transfer.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are not followed, so the device's token goes only to the address checked
        // above.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
        // The server sends a heartbeat every 15 s: a silent minute means the connection is gone.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 45L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnStreamBytes);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
        // Curl calls the progress function only when NOPROGRESS is 0.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnStreamProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
        // Keeps curl's timeouts from using signals, which do not mix with a transfer on a
        // secondary thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        const auto started = std::chrono::steady_clock::now();
        connected_ = true;
        curl_easy_perform(curl);
        connected_ = false;
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        // Clearing the address makes Loop sleep until Open supplies a new one. The event with id 0
        // and the flag set tells the frame loop that the device was refused.
        if (status == 401) {
            std::lock_guard guard(lock_);
            url_.clear();
            device_.clear();
            inbox_.push_back({0, {}, true});
            return false;
        }
        return std::chrono::steady_clock::now() - started > std::chrono::seconds(5);
    }

    const double first_, max_;
    // Guards inbox_, url_ and device_; the values shared without it are atomic.
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Event> inbox_;
    std::string url_;
    std::string device_;
    std::atomic<std::int64_t> acked_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> connected_{false};
    std::thread thread_;
};

}  // namespace

// The thread starts here but makes no connection until Open has given it an address and a device.
std::unique_ptr<PushStreamLink> PushStreamLink::Make(const ServerPushOptions& options, std::int64_t acked) {
    return std::make_unique<CurlPushStream>(options.retryFirstSeconds, options.retryMaxSeconds, acked);
}
