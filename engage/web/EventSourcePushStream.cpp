// The page's push stream: the browser's EventSource, which cannot send the device token in a
// header. Each connection opens with a short-lived ticket asked with the token (and saying what
// the page already has, since a new EventSource sends no Last-Event-ID); a dropped one is closed
// and comes back with a new ticket after a growing wait.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include "engage/ServerPushService.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Json.h"

extern "C" {
// engage/web/push.js
int vandrel_push_open(int link, const char* url);
void vandrel_push_close(int source);
}

namespace {

using Clock = std::chrono::steady_clock;

class EventSourcePushStream;
std::map<int, EventSourcePushStream*>& Links() {
    static std::map<int, EventSourcePushStream*> links;
    return links;
}
int nextLink = 1;

bool IsTicket(const std::string& text) {
    return !text.empty() && text.size() <= 128 && text.find_first_not_of("0123456789abcdef.") == std::string::npos;
}

class EventSourcePushStream final : public PushStreamLink {
public:
    EventSourcePushStream(const ServerPushOptions& options, std::int64_t acked)
        : http_(options.http),
          base_(options.serviceBaseURL),
          first_(options.retryFirstSeconds),
          max_(options.retryMaxSeconds),
          wait_(options.retryFirstSeconds),
          acked_(acked),
          id_(nextLink++) {
        Links()[id_] = this;
    }
    ~EventSourcePushStream() override {
        Links().erase(id_);
        if (transfer_ != 0 && http_ != nullptr) http_->Cancel(transfer_);
        if (source_ != 0) vandrel_push_close(source_);
    }

    void Open(const std::string& url, const std::string& device) override {
        if (url == url_ && device == device_) return;
        if (source_ != 0) vandrel_push_close(std::exchange(source_, 0));
        connected_ = false;
        url_ = url;
        device_ = device;
        wait_ = first_;
        retryAt_ = {};
    }
    void Acknowledge(std::int64_t id) override { acked_ = id; }
    std::deque<Event> Take() override {
        Step();
        std::deque<Event> arrived;
        arrived.swap(inbox_);
        return arrived;
    }
    bool Connected() const override { return connected_; }

    // From the page (push.js): 1 open, 2 a message, 0 closed for good.
    void Heard(int source, int kind, const std::string& id, const std::string& data) {
        if (source != source_) return;  // one closed since
        if (kind == 1) {
            connected_ = true;
            openedAt_ = Clock::now();
        } else if (kind == 2) {
            std::int64_t n = 0;
            if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos) return;
            n = std::stoll(id);
            if (n > 0 && inbox_.size() < 1000) inbox_.push_back({n, data, false});
        } else {
            const bool wasOpen = connected_ && Clock::now() - openedAt_ > std::chrono::seconds(5);
            connected_ = false;
            source_ = 0;
            if (wasOpen) wait_ = first_;
            Later();
        }
    }

private:
    void Step() {
        if (http_ == nullptr || url_.empty() || device_.empty() || source_ != 0 || transfer_ != 0) return;
        if (Clock::now() < retryAt_) return;
        auto request =
            engine::HttpRequest::PostRaw(base_ + "/admin/api/Push/StreamTicket",
                                         "{\"LastEventId\":\"" + std::to_string(acked_) + "\"}", "application/json");
        request.Header("X-Device-Token", device_);
        transfer_ = http_->Start(std::move(request), [this, url = url_](engine::HttpResponse r) {
            transfer_ = 0;
            if (url != url_) return;  // opened elsewhere meanwhile
            if (r.status == 401) {
                // The server forgot the device: the service registers again.
                url_.clear();
                device_.clear();
                inbox_.push_back({0, {}, true});
                return;
            }
            const auto answer = engine::Json::Parse(r.body);
            const std::string ticket = answer["Result"]["Ticket"].AsText().value_or("");
            if (r.IsTransportFailure() || answer["Status"].AsText() != "OK" || !IsTicket(ticket)) return Later();
            const std::string address = url_ + (url_.find('?') == std::string::npos ? "?" : "&") + "ticket=" + ticket;
            source_ = vandrel_push_open(id_, address.c_str());
            if (source_ == 0) Later();
        });
    }

    void Later() {
        retryAt_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait_));
        wait_ = std::min(wait_ * 2, max_);
    }

    engine::HttpClient* http_;
    std::string base_;
    const double first_, max_;
    double wait_;
    std::int64_t acked_;
    const int id_;
    std::string url_, device_;
    engine::HttpClient::TransferId transfer_ = 0;
    int source_ = 0;
    bool connected_ = false;
    Clock::time_point retryAt_{}, openedAt_{};
    std::deque<Event> inbox_;
};

}  // namespace

std::unique_ptr<PushStreamLink> PushStreamLink::Make(const ServerPushOptions& options, std::int64_t acked) {
    return std::make_unique<EventSourcePushStream>(options, acked);
}

extern "C" EMSCRIPTEN_KEEPALIVE void vandrel_push_event(int link, int source, int kind, const char* id,
                                                        const char* data) {
    auto it = Links().find(link);
    if (it != Links().end()) it->second->Heard(source, kind, id != nullptr ? id : "", data != nullptr ? data : "");
}
