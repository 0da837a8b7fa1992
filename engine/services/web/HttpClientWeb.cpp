// The HTTP client in a browser: the page's fetch, or, under the driver (whose frames wait for every
// transfer in flight), a synchronous request made when the frame's network phase waits.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/HttpClient.h"
#include "engine/services/JsonWriter.h"

extern "C" {
// engine/services/web/http.js
void vandrel_http_start(unsigned id, const char* method, const char* url, const char* headersJson, const char* body,
                        int bodyLength, int timeoutMs, int maxBytes, int now);
void vandrel_http_run(unsigned id);
void vandrel_http_cancel(unsigned id);
int vandrel_http_finished(unsigned* ids, int max);
int vandrel_http_status(unsigned id);
int vandrel_http_body_length(unsigned id);
void vandrel_http_body(unsigned id, char* into);
char* vandrel_http_error(unsigned id);
void vandrel_http_forget(unsigned id);
char* vandrel_page_host();
}

namespace engine {

namespace {

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string TakeText(char* text) {
    std::string s = text != nullptr ? text : "";
    std::free(text);
    return s;
}

// Set by the first frame that waits for its transfers (the driver's): from then on transfers are
// made when the frame waits, so an answer arrives in the frame after its request as on the desktop.
bool waitingFrames = false;

}  // namespace

struct HttpClient::Transfer {
    TransferId id = 0;
    HttpRequest request;
    HttpResponse response;
    Completion done;
    // Set when CheckAddress turned the address down: the page never hears of this transfer, and
    // Poll delivers the response already filled in.
    bool refused = false;
    bool queued = false;  // not yet handed to the page
};

HttpClient::HttpClient(HttpClientOptions o) : options(std::move(o)) {}

HttpClient::~HttpClient() {
    // Completions of transfers still under way are dropped without being called.
    for (auto& [id, t] : transfers)
        if (!t->refused) vandrel_http_cancel(static_cast<unsigned>(id));
}

namespace {
// The authority keeps the port and the host does not: LocalHost:8080 gives localhost:8080 and
// localhost.
struct Address {
    std::string scheme, authority, host;
};
// The parts the rules read; none when the address is malformed (userinfo included: curl would
// take the host after the '@', and the rules must see the same host).
std::optional<Address> Split(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    Address a;
    a.scheme = Lower(url.substr(0, colon));
    const std::size_t hostStart = colon + 3;
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    a.authority = Lower(url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart));
    if (a.authority.empty() || a.authority.find_first_of(" \t\r\n@\\") != std::string::npos) return std::nullopt;
    a.host = a.authority;
    // An IPv6 host has colons of its own, so it is cut after the bracket: [::1]:8080 becomes
    // [::1]. For other hosts the last colon starts the port.
    if (a.host.front() == '[') {
        a.host = a.host.substr(0, a.host.find(']') + 1);
    } else if (const auto port = a.host.rfind(':'); port != std::string::npos) {
        a.host = a.host.substr(0, port);
    }
    return a;
}
}  // namespace

// An empty result means the address may be used; otherwise the text says why not. https passes for
// any well-formed host, http only for loopback or the page's own authority, port included.
std::string HttpClient::CheckAddress(const std::string& url) {
    const auto a = Split(url);
    if (!a) return "malformed address: " + url;
    if (a->scheme == "https") return {};
    if (a->scheme != "http") return "refused: unsupported scheme " + a->scheme;
    // The page's own origin is what served the game; the browser applies its own rules to it.
    if (IsLoopbackHost(a->host) || a->authority == TakeText(vandrel_page_host())) return {};
    return "refused: plain http is allowed only to a loopback host, not " + a->host;
}

std::string HttpClient::SchemeAndHost(const std::string& url) {
    const auto a = Split(url);
    return a ? a->scheme + "://" + a->host : std::string();
}

HttpClient::TransferId HttpClient::Start(HttpRequest request, Completion done) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId++;
    t->done = std::move(done);
    t->request = std::move(request);
    const TransferId id = t->id;
    // A refusal takes the same road as an answer: it is stored, and Poll calls the completion
    // later, so done never runs before the caller has the id.
    if (std::string problem = CheckAddress(t->request.url); !problem.empty()) {
        t->refused = true;
        t->response.transportError = true;
        t->response.error = std::move(problem);
        transfers.emplace(id, std::move(t));
        return id;
    }
    JsonWriter headers;
    headers.BeginObject();
    bool hasContentType = false;
    for (const auto& [name, value] : t->request.headers) {
        // A line break, or a colon in the name, would change the shape of the header block, so
        // such a header is left out and the request still goes.
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            continue;
        if (Lower(name) == "content-type") hasContentType = true;
        headers.Key(name).String(std::string_view(value));
    }
    // The request's contentType is a default, used when no header of that name was given in any
    // casing.
    if (!hasContentType && !t->request.contentType.empty())
        headers.Key("Content-Type").String(std::string_view(t->request.contentType));
    headers.EndObject();
    const HttpRequest& r = t->request;
    const int timeoutMs = options.timeoutSeconds > 0 ? static_cast<int>(options.timeoutSeconds * 1000.0) : 0;
    vandrel_http_start(static_cast<unsigned>(id), r.method.c_str(), r.url.c_str(), headers.Text().c_str(),
                       r.body.data(), static_cast<int>(r.body.size()), timeoutMs,
                       static_cast<int>(options.maxAnswerBytes), waitingFrames ? 0 : 1);
    // Once frames wait, the page holds the request until Poll runs it; before that it starts at
    // once.
    t->queued = waitingFrames;
    ++connectionsOpened;
    transfers.emplace(id, std::move(t));
    return id;
}

void HttpClient::StartDownload(std::string url, std::function<void(TextureResponse)> done) {
    // A download goes through Start's checks, and its picture is decoded inside Poll, when the
    // completion runs. No id is returned, so the caller cannot cancel it.
    Start(HttpRequest::Get(std::move(url)),
          [done = std::move(done)](HttpResponse response) { done(DecodePicture(std::move(response))); });
}

// The completion is dropped, not called. An id that has finished or was never given is ignored.
void HttpClient::Cancel(TransferId id) {
    auto it = transfers.find(id);
    if (it == transfers.end()) return;
    if (!it->second->refused) vandrel_http_cancel(static_cast<unsigned>(id));
    transfers.erase(it);
}

void HttpClient::Finish(Transfer& t, int status) {
    const unsigned id = static_cast<unsigned>(t.id);
    t.response.status = status;
    std::string error = TakeText(vandrel_http_error(id));
    if (!error.empty()) {
        t.response.transportError = true;
        t.response.error = std::move(error);
        // A fetch that failed tells nothing more; the browser knows whether it is offline.
        const bool online = EM_ASM_INT({ return typeof navigator == 'undefined' || navigator.onLine ? 1 : 0; }) != 0;
        t.response.noAnswer = online ? NoAnswer::ServerDown : NoAnswer::NoNetwork;
    } else {
        t.response.body.resize(static_cast<std::size_t>(vandrel_http_body_length(id)));
        if (!t.response.body.empty()) vandrel_http_body(id, t.response.body.data());
        // An HTTP error such as 404 is still an answer: error is set, but transportError is not,
        // and the body is kept.
        if (status >= 400) t.response.error = "HTTP " + std::to_string(status);
    }
    // Comes last: the error and the body are read from the page by this id.
    vandrel_http_forget(id);
}

// Works in three steps: run what was queued, collect what has finished, then call the completions.
// They come last so that they can start or cancel transfers without disturbing the loops over the
// map.
void HttpClient::Poll(bool waitForTransfers) {
    if (waitForTransfers) {
        waitingFrames = true;
        for (auto& [id, t] : transfers) {
            if (!t->queued) continue;
            t->queued = false;
            vandrel_http_run(static_cast<unsigned>(id));
        }
    }
    std::vector<TransferId> finished;
    for (auto& [id, t] : transfers)
        if (t->refused) finished.push_back(id);
    std::vector<unsigned> ready(64);
    for (int n; (n = vandrel_http_finished(ready.data(), static_cast<int>(ready.size()))) > 0;) {
        for (int i = 0; i < n; ++i) {
            auto it = transfers.find(ready[static_cast<std::size_t>(i)]);
            // An id no longer in the map has nobody waiting, so the page is just told to drop it.
            if (it == transfers.end()) {
                vandrel_http_forget(ready[static_cast<std::size_t>(i)]);
                continue;
            }
            Finish(*it->second, vandrel_http_status(ready[static_cast<std::size_t>(i)]));
            finished.push_back(it->first);
        }
    }
    // Ids rise with each Start, so sorting delivers answers and refusals in the order the requests
    // were made, whichever finished first.
    std::sort(finished.begin(), finished.end());
    for (TransferId id : finished) {
        auto it = transfers.find(id);
        // A completion called earlier in this loop may have cancelled this one.
        if (it == transfers.end()) continue;
        // Taken out of the map before the call, so the completion may add transfers, or cancel its
        // own id, without touching the object in use.
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers.erase(it);
        if (t->done) t->done(std::move(t->response));
    }
}

}  // namespace engine
