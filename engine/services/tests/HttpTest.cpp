/*
 * Drives the HTTP client against loopback servers, a silent socket and a closed port, and checks
 * what arrives on both sides. Requests go out either through a callback, with a helper that polls
 * until it has run, or through a small coroutine type that awaits the client. In both cases
 * nothing completes until the test polls. The server handlers copy what they received into locals
 * of the test, which are read after the reply is back. The TLS tests create their own certificate
 * with the openssl command line tool.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <coroutine>
#include <optional>
#include <thread>

#include "LoopbackPeers.h"
#include "engine/services/Http.h"
#include "engine/services/Png.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

using engine::HttpClient;
using engine::HttpClientOptions;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

using testing_http::Running;
using testing_http::SilentListener;

int UnusedPort() {
    SilentListener l;
    return l.port;  // closed on return: connecting there is refused
}

// Turns the callback interface into a blocking call. The callback writes to a local by reference,
// which stays valid because the loop does not leave before the callback has run. The loop has no
// limit of its own, so a peer that stays silent is ended by the client's timeout.
HttpResponse SendAndWait(HttpClient& client, HttpRequest request) {
    std::optional<HttpResponse> got;
    client.Start(std::move(request), [&](HttpResponse r) { got = std::move(r); });
    EXPECT_FALSE(got) << "a callback must never run inside Start";
    while (!got) client.Poll(true);
    return *got;
}

// The smallest owner of a coroutine: it holds the handle and destroys the frame with itself.
// Destroying it while the body is suspended in an await also destroys the awaiter, which is how a
// test abandons a request half way.
struct TestTask {
    struct promise_type {
        TestTask get_return_object() { return TestTask{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // Runs the body up to its first suspension within the call itself, so a request is already
        // started when Fetch returns.
        std::suspend_never initial_suspend() { return {}; }
        // Keeps the frame after the body has ended. Without this stop the frame would free itself
        // and the destructor would destroy it a second time.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    explicit TestTask(std::coroutine_handle<promise_type> h) : handle(h) {}
    // Empties the source, so that one object alone destroys the frame.
    TestTask(TestTask&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    ~TestTask() {
        if (handle) handle.destroy();
    }
    std::coroutine_handle<promise_type> handle;
};

// The request is moved into the coroutine frame, but client, out and resumed are references and
// must outlive the task. The counter goes up after the await, so it counts resumptions and not
// starts.
TestTask Fetch(HttpClient& client, HttpRequest request, std::optional<HttpResponse>& out, int& resumed) {
    HttpResponse r = co_await client.Send(std::move(request));
    ++resumed;
    out = std::move(r);
}

// The address is taken by value so that it lives in the frame across the suspension.
TestTask FetchPicture(HttpClient& client, std::string url, std::optional<engine::TextureResponse>& out) {
    out = co_await client.Download(std::move(url));
}

// Mixes the form separators, a percent sign, spaces, UTF-8 characters of two and three bytes, and
// punctuation of which some is escaped and some is not.
const std::string kAwkward =
    "a b&c=d+e%f \xC3\xB1\xC3\xBC \xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80 ~._-!*'()";

}  // namespace

TEST(Http, FormAndRawBodiesArriveByteExact) {
    Running<httplib::Server> s;
    std::string formBody, formType, formValue, formName, rawBody, rawType, auth, custom, order;
    s.server.Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        formBody = req.body;
        formType = req.get_header_value("Content-Type");
        formValue = req.get_param_value("value");
        formName = req.get_param_value("n\xC3\xA4me");
        // The text before the first equals sign is the name of the first field, which shows that
        // fields are sent in the order given.
        order = req.body.substr(0, req.body.find('='));
        res.set_content(R"({"Status":"OK"})", "application/json");
    });
    s.server.Post("/raw", [&](const httplib::Request& req, httplib::Response& res) {
        rawBody = req.body;
        rawType = req.get_header_value("Content-Type");
        auth = req.get_header_value("Authorization");
        custom = req.get_header_value("X-Trace");
        res.set_content("{\"Status\":\"OK\",\"Name\":\"\xE0\xA4\x85\"}", "application/json");
    });
    s.Start();
    HttpClient client;

    auto form = SendAndWait(client, HttpRequest::PostForm(s.Url("http", "/form"),
                                                          {{"value", kAwkward}, {"n\xC3\xA4me", "x"}, {"empty", ""}}));
    EXPECT_FALSE(form.IsTransportFailure()) << form.error;
    EXPECT_EQ(form.status, 200);
    EXPECT_EQ(form.body, R"({"Status":"OK"})");
    EXPECT_EQ(formType, "application/x-www-form-urlencoded");
    EXPECT_EQ(formValue, kAwkward);  // decoded by the server's own form parser
    EXPECT_EQ(formName, "x");
    EXPECT_EQ(order, "value");
    // The exact encoding matters: a space becomes %20 and not a plus, hex digits are upper case,
    // the characters ~._- stay bare while !*'() are escaped, and an empty value keeps its name and
    // equals sign.
    EXPECT_EQ(formBody,
              "value=a%20b%26c%3Dd%2Be%25f%20%C3%B1%C3%BC%20%E0%A4%B9%E0%A4%BF%E0%A4%A8%E0%A5%8D%E0%A4%A6%E0%A5%80%20~."
              "_-%21%2A%27%28%29"
              "&n%C3%A4me=x&empty=");

    // The ampersand, equals sign and plus inside the JSON would change if a raw body went through
    // form encoding.
    const std::string json = "{\"UserId\":5,\"Name\":\"\xE0\xA4\xB0\xE0\xA4\xB5\xE0\xA4\xBF\",\"Note\":\"a&b=c+d\"}";
    auto raw = SendAndWait(client, HttpRequest::PostRaw(s.Url("http", "/raw"), json, "application/json")
                                       .Header("Authorization", "tok-123")
                                       .Header("X-Trace", "one two"));
    EXPECT_FALSE(raw.IsTransportFailure()) << raw.error;
    EXPECT_EQ(rawBody, json);
    EXPECT_EQ(rawType, "application/json");
    EXPECT_EQ(auth, "tok-123");
    EXPECT_EQ(custom, "one two");
    EXPECT_EQ(raw.body, "{\"Status\":\"OK\",\"Name\":\"\xE0\xA4\x85\"}");
}

TEST(Http, ErrorStatusesAreHttpErrorsWithTheirBody) {
    Running<httplib::Server> s;
    s.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content(R"({"Status":"NotFound"})", "application/json");
    });
    s.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content(R"({"Status":"Error","Message":"db down"})", "application/json");
    });
    s.Start();
    HttpClient client;
    struct Case {
        const char* path;
        long status;
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"/missing", 404, R"({"Status":"NotFound"})", "HTTP/1.1 404 Not Found"},
        {"/broken", 500, R"({"Status":"Error","Message":"db down"})", "HTTP/1.1 500 Internal Server Error"}};
    for (const auto& c : cases) {
        auto r = SendAndWait(client, HttpRequest::Get(s.Url("http", c.path)));
        // A 404 or 500 counts as a failure here, yet transportError stays false because an HTTP
        // answer did arrive. Status and body are therefore kept, and the error text is the status
        // line.
        EXPECT_TRUE(r.IsTransportFailure()) << c.path;
        EXPECT_FALSE(r.transportError) << c.path;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(Http, NetworkErrorsAreTransportErrors) {
    HttpClientOptions options;
    // Bounds the wait on the silent peer below.
    options.timeoutSeconds = 1.0;
    HttpClient client(options);

    auto refused = SendAndWait(client, HttpRequest::Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x"));
    EXPECT_TRUE(refused.transportError);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    SilentListener silent;
    // The system completes the connection for a listening socket even if nobody accepts it, so
    // this request waits for an answer and runs into the timeout, unlike the refused one above.
    auto hung = SendAndWait(
        client, HttpRequest::PostForm("http://127.0.0.1:" + std::to_string(silent.port) + "/x", {{"a", "b"}}));
    EXPECT_TRUE(hung.transportError);
    // Leaves out the first letter so that either capitalisation matches.
    EXPECT_NE(hung.error.find("imed out"), std::string::npos) << hung.error;
    EXPECT_EQ(client.TransferCount(), 0u);
}

TEST(Http, PlainHttpOnlyToLoopback) {
    HttpClient client;
    // The third address begins with the loopback digits but names another host, so comparing
    // prefixes would wrongly let it through. The ftp one has a loopback host but the wrong scheme.
    for (const char* url : {"http://example.com/admin/api/user/Login", "http://10.1.2.3/x",
                            "http://127.0.0.1.example.com/x", "ftp://127.0.0.1/x", "file:///etc/passwd", "not a url"}) {
        auto r = SendAndWait(client, HttpRequest::PostForm(url, {{"mobileNo", "9876543210"}}));
        EXPECT_TRUE(r.transportError) << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
    EXPECT_EQ(client.ConnectionsOpened(), 0u);  // refused before any connection
    // An empty text means the address is accepted. Just the check is called, so nothing has to
    // listen on port 1.
    for (const char* ok : {"http://127.0.0.1:1/", "http://localhost:1/", "http://[::1]:1/", "https://example.com/"})
        EXPECT_EQ(HttpClient::CheckAddress(ok), "") << ok;
}

class HttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string cmd =
            "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + (dir.path / "key.pem").string() + "' -out '" +
            (dir.path / "cert.pem").string() +
            "' -days 1 -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string Cert() const { return (dir.path / "cert.pem").string(); }
    std::string Key() const { return (dir.path / "key.pem").string(); }
    TempDir dir;
};

TEST_F(HttpsTest, VerifiedTlsAndNoRedirectToHttp) {
    Running<httplib::Server> plain;
    // Counts requests that reach the plain server. The redirect must fail before one is sent, so a
    // failed response alone would not be proof enough.
    int plainHits = 0;
    plain.server.Get("/landing", [&](const httplib::Request&, httplib::Response& res) {
        ++plainHits;
        res.set_content("plain", "text/plain");
    });
    plain.Start();
    Running<httplib::SSLServer> tls(Cert().c_str(), Key().c_str());
    tls.server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"Status":"OK"})", "application/json");
    });
    const std::string target = plain.Url("http", "/landing");
    tls.server.Get("/downgrade", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(target); });
    tls.Start();

    HttpClientOptions trusting;
    // The certificate is self-signed and so its own issuer; naming it as the authority is what
    // makes this peer verifiable.
    trusting.caFile = Cert();
    HttpClient client(trusting);
    auto ok = SendAndWait(client, HttpRequest::Get(tls.Url("https", "/ok")));
    EXPECT_FALSE(ok.IsTransportFailure()) << ok.error;
    EXPECT_EQ(ok.body, R"({"Status":"OK"})");

    auto downgraded = SendAndWait(client, HttpRequest::Get(tls.Url("https", "/downgrade")));
    EXPECT_TRUE(downgraded.transportError) << downgraded.status;
    EXPECT_EQ(plainHits, 0);

    // Without the test's certificate the peer is not trusted: verification is never off.
    HttpClient strict;
    auto untrusted = SendAndWait(strict, HttpRequest::Get(tls.Url("https", "/ok")));
    EXPECT_TRUE(untrusted.transportError);
}

TEST(Http, AwaitingTaskResumesAndDeadTaskNever) {
    Running<httplib::Server> s;
    s.server.Get("/a",
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("answer", "text/plain"); });
    s.Start();
    HttpClient client;

    std::optional<HttpResponse> got;
    int resumed = 0;
    {
        TestTask task = Fetch(client, HttpRequest::Get(s.Url("http", "/a")), got, resumed);
        EXPECT_EQ(client.TransferCount(), 1u);
        EXPECT_EQ(resumed, 0);
        // Polls without waiting, at most 2000 times with 2 ms between, so about four seconds. If
        // the task is not resumed the test fails at the assertion below instead of hanging.
        for (int i = 0; i < 2000 && !got; ++i) {
            client.Poll(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(got->body, "answer");
        EXPECT_EQ(resumed, 1);
    }

    std::optional<HttpResponse> never;
    int neverResumed = 0;
    {
        TestTask doomed = Fetch(client, HttpRequest::Get(s.Url("http", "/a")), never, neverResumed);
        EXPECT_EQ(client.TransferCount(), 1u);
    }  // destroyed while it waits
    EXPECT_EQ(client.TransferCount(), 0u);
    // Gives a completion left over from the dead task a chance to show itself; resuming the
    // destroyed frame would be undefined behaviour.
    client.Poll(true);
    EXPECT_EQ(neverResumed, 0);
    EXPECT_FALSE(never);
}

TEST(Http, PictureDownload) {
    engine::Texture t;
    t.width = 2;
    t.height = 2;
    // Four pixels of four bytes. The last has zero alpha but a colour of 9, which must survive, so
    // the colours may not be multiplied by alpha or cleared on the way.
    t.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 0};
    const auto png = engine::Png::Encode(t);
    Running<httplib::Server> s;
    s.server.Get("/pic.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    s.server.Get("/html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html></html>", "text/html");
    });
    s.Start();
    HttpClient client;

    std::optional<engine::TextureResponse> picture, notPicture, missing;
    // All three downloads start here and are in flight together. The results are declared before
    // the tasks, so they outlive the frames that refer to them.
    TestTask a = FetchPicture(client, s.Url("http", "/pic.png"), picture);
    TestTask b = FetchPicture(client, s.Url("http", "/html"), notPicture);
    TestTask c = FetchPicture(client, s.Url("http", "/none"), missing);
    while (client.InFlight()) client.Poll(true);
    ASSERT_TRUE(picture && notPicture && missing);
    ASSERT_TRUE(picture->Ok()) << picture->error;
    EXPECT_EQ(picture->texture->rgba, t.rgba);
    // The server answered 200, but the body is no picture, so the failure comes from decoding. The
    // third path has no handler, and its 404 stays readable in the response.
    EXPECT_FALSE(notPicture->Ok());
    EXPECT_FALSE(notPicture->error.empty());
    EXPECT_FALSE(missing->Ok());
    EXPECT_EQ(missing->response.status, 404);
}
