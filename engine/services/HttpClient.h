#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/NetworkPump.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"
#include "engine/services/Texture.h"

namespace engine {

class HttpClient;

struct HttpClientOptions {
    double timeoutSeconds = 30.0;  // a transfer running longer ends as a transport failure
    std::string caFile;            // extra trusted certificates (PEM); verification stays on
    std::string userAgent = "Vandrel";
    // The largest real answers: a 1024 x 1024 picture (at most 4 MiB as PNG) and a wallet of
    // 10,000 rows (2 MB); anything longer is refused before it is read.
    std::size_t maxAnswerBytes = 8u * 1024 * 1024;
};

// A picture download: the decoded texture, or why there is none.
struct TextureResponse {
    std::shared_ptr<Texture> texture;
    HttpResponse response;
    std::string error;
    bool Ok() const { return texture != nullptr; }
};

// `HttpResponse r = co_await http.Send(request);` The transfer starts when
// the task suspends and the frame loop resumes the task once it is over.
// A task destroyed while it waits cancels its transfer and is never resumed.
class HttpCall {
public:
    HttpCall(HttpClient& client, HttpRequest request);
    HttpCall(HttpCall&& other) noexcept;
    HttpCall(const HttpCall&) = delete;
    HttpCall& operator=(const HttpCall&) = delete;
    HttpCall& operator=(HttpCall&&) = delete;
    ~HttpCall();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    HttpResponse await_resume() { return std::move(result); }

private:
    HttpClient* client;
    HttpRequest request;
    std::uint64_t transfer = 0;
    HttpResponse result;
};

class DownloadCall {
public:
    DownloadCall(HttpClient& client, std::string url);
    DownloadCall(DownloadCall&& other) noexcept;
    DownloadCall(const DownloadCall&) = delete;
    DownloadCall& operator=(const DownloadCall&) = delete;
    DownloadCall& operator=(DownloadCall&&) = delete;
    ~DownloadCall();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    TextureResponse await_resume() { return std::move(result); }

private:
    HttpClient* client;
    std::string url;
    std::uint64_t transfer = 0;
    TextureResponse result;
};

// HTTP on libcurl's multi interface, driven by the frame loop through Poll():
// nothing here blocks unless the caller asks Poll to wait. TLS peer and host
// verification are always on; plain http is allowed only to loopback hosts.
class HttpClient final : public NetworkPump {
public:
    using TransferId = std::uint64_t;
    using Completion = std::function<void(HttpResponse)>;

    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpCall Send(HttpRequest request) { return HttpCall(*this, std::move(request)); }
    DownloadCall Download(std::string url) { return DownloadCall(*this, std::move(url)); }

    // Callback form for code that is not a coroutine. `done` runs from Poll,
    // never from inside Start.
    TransferId Start(HttpRequest request, Completion done);
    void StartDownload(std::string url, std::function<void(TextureResponse)> done);
    // The callback of a cancelled transfer never runs.
    void Cancel(TransferId id);

    // Once per frame: advances every transfer and runs the callbacks of the
    // finished ones. With waitForTransfers, first waits (up to each
    // transfer's time-out) until every transfer in flight has ended.
    void Poll(bool waitForTransfers) override;
    bool InFlight() const override { return !transfers.empty(); }
    std::size_t TransferCount() const { return transfers.size(); }

    void SetTimeout(double seconds) { options.timeoutSeconds = seconds; }
    double Timeout() const { return options.timeoutSeconds; }
    // Sockets opened so far; lets tests prove a refused address was never contacted.
    std::size_t ConnectionsOpened() const { return connectionsOpened; }

    // Why a URL may not be fetched, empty when it may.
    static std::string CheckAddress(const std::string& url);
    // Plain http goes only to these hosts: "localhost", "[::1]" and dotted 127.0.0.0/8
    // ("127.evil.com" is a name, not loopback).
    static bool IsLoopbackHost(std::string_view host);
    // "scheme://host" of an address, lower case and without the port; empty when malformed.
    static std::string SchemeAndHost(const std::string& url);
    static TextureResponse DecodePicture(HttpResponse response);

private:
    struct Transfer;
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
    static int OnOpenSocket(void* user, int purpose, void* address);
    void Finish(Transfer& transfer, int code);

    HttpClientOptions options;
    void* multi = nullptr;
    TransferId nextId = 1;
    std::map<TransferId, std::unique_ptr<Transfer>> transfers;
    std::size_t connectionsOpened = 0;
};

}  // namespace engine
