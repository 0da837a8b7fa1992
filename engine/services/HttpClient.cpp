/*
 * Runs HTTP transfers on one curl multi handle, with all progress made inside Poll. Start checks
 * the address, sets up an easy handle and stores a Transfer in the map under a rising id. While
 * Poll drives curl, the static callbacks gather the body and status line into that Transfer.
 * Finish then turns curl's result into the response, and Poll hands it to the completion. A
 * transfer that cannot start is stored as refused and reported by the next Poll, so callers have
 * one path for success and failure.
 */
#include "engine/services/HttpClient.h"

#include <cerrno>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <curl/curl.h>

#include "engine/services/Png.h"

namespace engine {

namespace {

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Everything one transfer needs until its callback has run. Curl holds raw pointers to this
// object, its error buffer and its request body, so it lives on the heap and must not be copied or
// relocated; moving the unique_ptr leaves its address alone.
struct HttpClient::Transfer {
    TransferId id = 0;
    HttpClient* owner = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    HttpResponse response;
    std::string statusLine;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Completion done;
    bool refused = false;  // never handed to curl; finishes on the next Poll
    bool tooLarge = false;

    ~Transfer() {
        // The easy handle goes first because curl uses the header list without copying it.
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

HttpClient::HttpClient(HttpClientOptions o) : options(std::move(o)) {
    // curl_global_init has to come before other curl calls. The static local runs it once, however
    // many clients are made.
    static GlobalInit init;
    multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Handles must leave the multi handle before ~Transfer cleans them up, and the multi handle
    // itself goes last. A refused transfer was never added, so it is skipped. No completion runs
    // for transfers dropped here.
    for (auto& [id, t] : transfers)
        if (t->easy && !t->refused) curl_multi_remove_handle(Multi(multi), t->easy);
    transfers.clear();
    curl_multi_cleanup(Multi(multi));
}

std::string HttpClient::CheckAddress(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return "out of memory";
    std::string problem;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        problem = "malformed address: " + url;
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        const std::string s = scheme ? Lower(scheme) : "";
        const std::string h = host ? host : "";
        if (s == "http") {
            if (!IsLoopbackHost(h)) problem = "refused: plain http is allowed only to a loopback host, not " + h;
        } else if (s != "https") {
            problem = "refused: unsupported scheme " + s;
        }
        // curl_url_get allocates these strings. curl_free accepts null, so a part that was not
        // found needs no check.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return problem;
}

std::string HttpClient::SchemeAndHost(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return {};
    std::string origin;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK)
            origin = Lower(std::string(scheme) + "://" + host);
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return origin;
}

std::size_t HttpClient::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The limit is checked before appending, so the body never grows past it. With a limit of 100
    // and 90 bytes held, a chunk of 10 is kept and one of 11 aborts the transfer.
    if (t->response.body.size() + n > t->owner->options.maxAnswerBytes) {
        // Curl reports the abort as a plain write error; this flag lets Finish name the real
        // cause.
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->response.body.append(data, n);
    return n;
}

std::size_t HttpClient::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    // Curl passes the header lines of every answer in a redirect chain, so a later status line
    // replaces an earlier one and the last answer's remains. The data is not null-terminated,
    // hence the view with a length.
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        t->statusLine = std::string(line);
    }
    return n;
}

int HttpClient::OnOpenSocket(void* user, int /*purpose*/, void* address) {
    auto* self = static_cast<HttpClient*>(user);
    auto* a = static_cast<curl_sockaddr*>(address);
    ++self->connectionsOpened;
    // Curl calls this for a new connection, not for a reused one, so the counter can be lower than
    // the number of requests. SOCK_CLOEXEC keeps the descriptor from passing to a program started
    // with exec.
    return ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
}

HttpClient::TransferId HttpClient::Start(HttpRequest request, Completion done) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId++;
    t->owner = this;
    t->done = std::move(done);
    t->request = std::move(request);
    const TransferId id = t->id;

    // Files the transfer as already failed. It moves t away, so a caller must return at once and
    // not use t again.
    auto refuse = [&](std::string why) {
        t->refused = true;
        t->response.transportError = true;
        t->response.error = std::move(why);
        transfers.emplace(id, std::move(t));
        return id;
    };

    if (std::string problem = CheckAddress(t->request.url); !problem.empty()) return refuse(problem);
    t->easy = curl_easy_init();
    if (!t->easy) return refuse("out of memory");

    CURL* e = t->easy;
    const HttpRequest& r = t->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Poll gets the Transfer back from a finished easy handle through this pointer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Keeps curl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // A redirect may never leave TLS, not even towards loopback.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    // Seconds become milliseconds, so 1.5 gives 1500. Zero or less passes 0, which sets no overall
    // limit and leaves curl's default limit for connecting.
    const long timeoutMs = options.timeoutSeconds > 0 ? static_cast<long>(options.timeoutSeconds * 1000.0) : 0L;
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpClient::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpClient::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &HttpClient::OnOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, this);

    if (r.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        // This replaces only the verb. The POST options below still attach the body, so a "PUT" is
        // sent with its body.
        if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // Curl does not copy the body, so it must stay unchanged in t->request until the transfer
        // ends. The explicit size lets it contain NUL bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }

    bool hasContentType = false;
    for (const auto& [name, value] : r.headers) {
        if (Lower(name) == "content-type") hasContentType = true;
        // A header line may not carry a line break of its own.
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            continue;
        // Curl reads "Name:" as an order to drop that header; "Name;" is its form for sending one
        // with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headers = curl_slist_append(t->headers, line.c_str());
    }
    if (!hasContentType && !r.contentType.empty())
        t->headers = curl_slist_append(t->headers, ("Content-Type: " + r.contentType).c_str());
    // Removes the Expect header curl may add to larger uploads, which would make it wait for a 100
    // Continue before sending the body.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    // On failure the easy handle exists but does not belong to the multi handle. The refused flag
    // set here stops Cancel and the destructor from removing it.
    if (curl_multi_add_handle(Multi(multi), e) != CURLM_OK) return refuse("could not start the transfer");
    transfers.emplace(id, std::move(t));
    return id;
}

void HttpClient::StartDownload(std::string url, std::function<void(TextureResponse)> done) {
    // The id from Start is not passed on, so a download begun this way cannot be cancelled by its
    // caller. Decoding happens inside Poll, just before done runs.
    Start(HttpRequest::Get(std::move(url)),
          [done = std::move(done)](HttpResponse response) { done(DecodePicture(std::move(response))); });
}

void HttpClient::Cancel(TransferId id) {
    auto it = transfers.find(id);
    // A finished or unknown id is ignored, so a late cancel does nothing.
    if (it == transfers.end()) return;
    if (it->second->easy && !it->second->refused) curl_multi_remove_handle(Multi(multi), it->second->easy);
    transfers.erase(it);
}

namespace {

// Tells an offline device from a server that is not running: what the player can do differs.
NoAnswer Unanswered(CURLcode result, CURL* easy) {
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return NoAnswer::NoNetwork;
        // A refused connection and a missing route give the same curl code; only the system error
        // tells them apart. ECONNREFUSED ends as ServerDown, ENETUNREACH as NoNetwork.
        case CURLE_COULDNT_CONNECT: {
            long osError = 0;
            curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
            return osError == ENETUNREACH || osError == ENETDOWN || osError == EHOSTUNREACH ? NoAnswer::NoNetwork
                                                                                            : NoAnswer::ServerDown;
        }
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return NoAnswer::ServerDown;
        default:
            return NoAnswer::None;
    }
}

}  // namespace

void HttpClient::Finish(Transfer& t, int code) {
    const auto result = static_cast<CURLcode>(code);
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = status;
    // Tested before the curl result, because the abort in OnBody also arrives as an error and its
    // general text would hide the size limit.
    if (t.tooLarge) {
        t.response.transportError = true;
        t.response.error = "the answer is larger than " + std::to_string(options.maxAnswerBytes) + " bytes";
    } else if (result != CURLE_OK) {
        t.response.transportError = true;
        // The buffer holds curl's detailed message but can be empty, in which case the general
        // text for the code is used.
        t.response.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(result));
        t.response.noAnswer = Unanswered(result, t.easy);
    } else if (status >= 400) {
        // An HTTP error is not a transport error: the flag stays false and the body is kept. The
        // text is the status line, such as "HTTP/1.1 404 Not Found".
        t.response.error = t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine;
    }
}

void HttpClient::Poll(bool waitForTransfers) {
    int running = 0;
    curl_multi_perform(Multi(multi), &running);
    if (waitForTransfers) {
        // Each transfer carries its own time-out, so this ends; the deadline
        // only guards a client made without one.
        const auto deadline =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(
                static_cast<long>((options.timeoutSeconds > 0 ? options.timeoutSeconds : 30.0) * 1000.0) + 1000);
        while (running > 0 && std::chrono::steady_clock::now() < deadline) {
            // Sleeps until a socket is ready or 100 ms have passed, so the deadline is looked at
            // regularly. With a time-out of 30 seconds that deadline is 31000 ms away.
            curl_multi_poll(Multi(multi), nullptr, 0, 100, nullptr);
            curl_multi_perform(Multi(multi), &running);
        }
    }

    std::vector<TransferId> finished;
    for (auto& [id, t] : transfers)
        if (t->refused) finished.push_back(id);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        // The message's result must be read before the handle is removed, since removal
        // invalidates the message.
        Finish(*t, message->data.result);
        curl_multi_remove_handle(Multi(multi), t->easy);
        finished.push_back(t->id);
    }
    // Ids rise with each Start, so transfers that end in the same Poll complete in the order they
    // were started.
    std::sort(finished.begin(), finished.end());

    // A callback may start or cancel other transfers (or destroy the task
    // waiting on one), so each is looked up again before it runs.
    for (TransferId id : finished) {
        auto it = transfers.find(id);
        if (it == transfers.end()) continue;
        // Taken out of the map before the callback runs, so a Start or Cancel inside it cannot
        // disturb this transfer. It is already gone from TransferCount by then, and is freed at
        // the end of the round.
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers.erase(it);
        if (t->done) t->done(std::move(t->response));
    }
}

}  // namespace engine
