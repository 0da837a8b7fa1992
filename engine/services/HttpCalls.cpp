// The parts of the HTTP client every platform shares: the loopback rule, picture answers and the
// awaitable calls over Start and Cancel.
#include <cctype>

#include "engine/services/HttpClient.h"
#include "engine/services/Png.h"

namespace engine {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char holding a byte above 0x7F can be.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool HttpClient::IsLoopbackHost(std::string_view hostText) {
    const std::string host = Lower(std::string(hostText));
    if (host == "localhost" || host == "localhost." || host == "[::1]" || host == "::1") return true;
    // 127.0.0.0/8 in dotted form, as curl normalises it.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3;
}

// An error status counts as a failure here, so the page sent with a 404 is never given to the PNG
// decoder.
TextureResponse HttpClient::DecodePicture(HttpResponse response) {
    TextureResponse result;
    if (response.IsTransportFailure()) {
        result.error = response.error;
    } else {
        std::string why;
        if (auto texture = Png::Decode(response.body, &why))
            result.texture = std::make_shared<Texture>(std::move(*texture));
        else
            result.error = "not a picture: " + why;
    }
    // Moved last, since the error and the body are read from it above. The caller gets the
    // response on failure too.
    result.response = std::move(response);
    return result;
}

HttpCall::HttpCall(HttpClient& c, HttpRequest r) : client(&c), request(std::move(r)) {}
HttpCall::HttpCall(HttpCall&& other) noexcept
    : client(other.client),
      request(std::move(other.request)),
      transfer(std::exchange(other.transfer, 0)),
      result(std::move(other.result)) {}
HttpCall::~HttpCall() {
    // Ids start at 1, so 0 means that nothing is in flight.
    if (transfer) client->Cancel(transfer);
}
void HttpCall::await_suspend(std::coroutine_handle<> handle) {
    // The callback keeps this, so the object must stay where it is until the callback has run or
    // been cancelled.
    transfer = client->Start(std::move(request), [this, handle](HttpResponse response) mutable {
        transfer = 0;
        result = std::move(response);
        // Resuming may destroy this object, so it comes last and no member is touched afterwards.
        handle.resume();
    });
}

DownloadCall::DownloadCall(HttpClient& c, std::string u) : client(&c), url(std::move(u)) {}
DownloadCall::DownloadCall(DownloadCall&& other) noexcept
    : client(other.client),
      url(std::move(other.url)),
      transfer(std::exchange(other.transfer, 0)),
      result(std::move(other.result)) {}
DownloadCall::~DownloadCall() {
    if (transfer) client->Cancel(transfer);
}
void DownloadCall::await_suspend(std::coroutine_handle<> handle) {
    transfer = client->Start(HttpRequest::Get(std::move(url)), [this, handle](HttpResponse response) mutable {
        transfer = 0;
        result = HttpClient::DecodePicture(std::move(response));
        handle.resume();
    });
}

}  // namespace engine
