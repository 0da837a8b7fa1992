// The push channel over real HTTP: registration, topics, the operator's publishing, queued
// delivery to a device that comes back, and the Blind result sent to its owner alone.
#include "server/tests/GameFlow.h"

#include "server/game/PushQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace vserver::test {
namespace {

const char* kOperatorKey = "operator-key-for-tests-0123456789";

// Publishing works only on a server that was given an operator key; the tests that need it
// switched off build a TestServer without these settings.
ServerSettings WithOperatorKey() {
    ServerSettings settings;
    settings.operatorKey = kOperatorKey;
    return settings;
}

// An id of 0 means that the block carried no id line.
struct Event {
    std::int64_t id = 0;
    std::string data;
};

// One device's stream read on a thread of its own until it is closed or the test ends.
class StreamReader {
public:
    StreamReader(const std::string& url, const std::string& deviceToken, std::int64_t lastEventId = 0)
        : StreamReader(url, Headers(deviceToken, lastEventId)) {}
    // Any headers: a page's stream names itself in the address and says where it comes from.
    StreamReader(const std::string& url, httplib::Headers headers) {
        // Expects a scheme, an explicit port and a path. For a host part of h:8080 followed by
        // /stream?ticket=t, the host is h, the port 8080 and the path keeps its query, so a ticket
        // in the address reaches the server. An address without a path would make substr throw.
        const auto hostStart = url.find("//") + 2;
        const auto pathStart = url.find('/', hostStart);
        const std::string hostPort = url.substr(hostStart, pathStart - hostStart);
        const std::string path = url.substr(pathStart);
        const std::string host = hostPort.substr(0, hostPort.find(':'));
        const int port = std::stoi(hostPort.substr(hostPort.find(':') + 1));
        // Made here and not on the thread, so that Close can stop it from outside at any time
        // after construction.
        client_ = std::make_unique<httplib::Client>(host, port);
        // The path and headers are copied into the thread because they are gone once the
        // constructor returns. The thread also keeps this object's address, so the object must
        // stay in place until Close has joined it.
        thread_ = std::thread([this, path, headers] {
            httplib::Client& client = *client_;
            client.set_read_timeout(30, 0);
            auto result = client.Get(
                path, headers,
                [this](const httplib::Response& response) {
                    // Runs when the response headers arrive, before any body. That is why
                    // WaitForStatus can answer while the stream stays open. The origin is stored
                    // under the same lock, so whoever sees the status can read it too.
                    std::lock_guard guard(lock_);
                    status_ = response.status;
                    allowedOrigin_ = response.get_header_value("Access-Control-Allow-Origin");
                    changed_.notify_all();
                    // Returning false gives up the request, so a refused stream ends at once and
                    // its body is never parsed as events.
                    return response.status == 200;
                },
                [this](const char* data, std::size_t length) {
                    // Data comes in pieces that need not match event boundaries, so it is gathered
                    // in the buffer and Parse takes out whatever is complete.
                    std::lock_guard guard(lock_);
                    buffer_.append(data, length);
                    Parse();
                    changed_.notify_all();
                    // Once Close has set the flag, the next piece of data ends the request.
                    return !closing_;
                });
            std::lock_guard guard(lock_);
            // Wakes a WaitFor whose stream has ended, so that it need not sit out its whole time.
            // A status is taken from the result only when the header callback did not store one; a
            // connection that failed leaves it at 0.
            ended_ = true;
            if (status_ == 0 && result) status_ = result->status;
            changed_.notify_all();
        });
    }
    // A std::thread destroyed while still joinable terminates the program, so the reader is always
    // closed first, also when a failed ASSERT leaves the test early.
    ~StreamReader() { Close(); }

    void Close() {
        {
            // The lock is held only while the flag is set. The thread takes the same lock in its
            // callbacks and once more at its end, so joining while holding it would wait forever.
            std::lock_guard guard(lock_);
            closing_ = true;
        }
        if (client_) client_->stop();  // ends a read that waits for the next heartbeat
        // The check lets Close be called again, by the destructor for example, after the thread
        // has been joined.
        if (thread_.joinable()) thread_.join();
    }

    // Waits up to `seconds` for the stream to carry `count` events (or to end).
    std::vector<Event> WaitFor(std::size_t count, double seconds = 5) {
        // Returns a copy of everything received so far, not only what is new, and fewer than count
        // when time runs out or the stream ends. Callers therefore check the size, and a test that
        // expects silence asks for one event more than it has and waits briefly.
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, std::chrono::duration<double>(seconds),
                          [&] { return events_.size() >= count || ended_; });
        return events_;
    }
    int WaitForStatus(double seconds = 5) {
        std::unique_lock guard(lock_);
        // Only a status ends this wait early, so a result of 0 means that none came within the
        // time.
        changed_.wait_for(guard, std::chrono::duration<double>(seconds), [&] { return status_ != 0; });
        return status_;
    }
    std::string AllowedOrigin() {
        std::lock_guard guard(lock_);
        return allowedOrigin_;
    }

private:
    // Static because the first constructor calls it while building the arguments for the second,
    // before any member exists. A last id of 0 sends no Last-Event-ID, as a device does that has
    // received nothing yet.
    static httplib::Headers Headers(const std::string& deviceToken, std::int64_t lastEventId) {
        httplib::Headers headers{{"Authorization", "Bearer " + deviceToken}};
        if (lastEventId > 0) headers.emplace("Last-Event-ID", std::to_string(lastEventId));
        return headers;
    }

    // Call with lock_ held. A blank line ends an event: from "id: 7", "data: x", a blank line and
    // "id: 8", this stores event 7 and leaves "id: 8" in the buffer until the rest arrives.
    void Parse() {
        for (auto end = buffer_.find("\n\n"); end != std::string::npos; end = buffer_.find("\n\n")) {
            const std::string block = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            Event event;
            // Only a block with a data line counts as an event; a block without one is dropped, so
            // it cannot upset the counts the tests rely on.
            bool any = false;
            std::size_t start = 0;
            while (start < block.size()) {
                std::size_t stop = block.find('\n', start);
                if (stop == std::string::npos) stop = block.size();
                const std::string line = block.substr(start, stop - start);
                // rfind with position 0 tests for a prefix only. The id is the text after the 4
                // characters of "id: ", the data what follows the 6 of "data: ".
                if (line.rfind("id: ", 0) == 0) event.id = std::stoll(line.substr(4));
                if (line.rfind("data: ", 0) == 0) {
                    event.data = line.substr(6);
                    any = true;
                }
                start = stop + 1;
            }
            if (any) events_.push_back(event);
        }
    }

    std::unique_ptr<httplib::Client> client_;
    std::thread thread_;
    // Guards all the fields below except changed_, which is notified under it. The reading thread
    // writes them and the test's thread reads them.
    std::mutex lock_;
    std::condition_variable changed_;
    std::string buffer_;
    std::vector<Event> events_;
    std::string allowedOrigin_;
    int status_ = 0;
    bool ended_ = false;
    bool closing_ = false;
};

// With no held token the body is empty and a new token is expected; with one, the device asks to
// keep what it has. A failure is reported by EXPECT and gives an empty string, since ASSERT cannot
// be used in a function that returns a value.
std::string Register(TestServer& s, const Player& p, const std::string& held = "") {
    Answer a =
        s.PostJson("/admin/api/Push/Register", held.empty() ? "{}" : "{\"DeviceToken\":\"" + held + "\"}", p.token);
    EXPECT_EQ(a.Status(), "OK") << a.body;
    return a.Status() == "OK" ? a.Result()["DeviceToken"].GetString() : "";
}

// The device token alone identifies the caller here; no player session is sent.
Answer Subscribe(TestServer& s, const std::string& device, const std::string& topic) {
    return s.PostJsonWith("/admin/api/Push/Subscribe", "{\"Topic\":\"" + topic + "\"}", {{"X-Device-Token", device}});
}

// The message is the same each time, and the tests search the received data for parts of it. The
// key is a parameter so that a wrong or empty one can be sent.
Answer Publish(TestServer& s, const std::string& topic, const std::string& key = kOperatorKey) {
    return s.PostJsonWith("/admin/api/Push/Publish",
                          "{\"Topic\":\"" + topic +
                              "\",\"Title\":\"Jackpot night\",\"Body\":\"Play before midnight\","
                              "\"Link\":\"vandrel://home\",\"Sender\":\"operator\",\"Data\":{\"campaign\":\"dec\"}}",
                          {{"X-Operator-Key", key}});
}

TEST(Push, EachSubscribedDeviceGetsAPublishedMessageOnce) {
    TestServer s(1, WithOperatorKey());
    const std::string a = Register(s, s.SignUp("9300000001"));
    const std::string b = Register(s, s.SignUp("9300000002"));
    const std::string other = Register(s, s.SignUp("9300000003"));
    ASSERT_EQ(Subscribe(s, a, "TestTopic").Status(), "OK");
    ASSERT_EQ(Subscribe(s, b, "TestTopic").Status(), "OK");
    ASSERT_EQ(Subscribe(s, other, "OtherTopic").Status(), "OK");
    StreamReader readerA(s.PushStreamUrl(), a), readerB(s.PushStreamUrl(), b), readerOther(s.PushStreamUrl(), other);
    // Both streams are confirmed open before publishing, so this covers live delivery; the queued
    // case has its own test below.
    ASSERT_EQ(readerA.WaitForStatus(), 200);
    ASSERT_EQ(readerB.WaitForStatus(), 200);

    Answer published = Publish(s, "TestTopic");
    ASSERT_EQ(published.Status(), "OK") << published.body;
    // Three devices are registered, but only the two subscribed to this topic are counted.
    EXPECT_EQ(published.Result()["Devices"].GetInt(), 2);
    const auto gotA = readerA.WaitFor(1);
    const auto gotB = readerB.WaitFor(1);
    ASSERT_EQ(gotA.size(), 1u);
    ASSERT_EQ(gotB.size(), 1u);
    EXPECT_NE(gotA[0].data.find("\"Title\":\"Jackpot night\""), std::string::npos) << gotA[0].data;
    EXPECT_NE(gotA[0].data.find("\"campaign\":\"dec\""), std::string::npos);
    EXPECT_NE(gotA[0].data.find("\"Link\":\"vandrel://home\""), std::string::npos);
    // Silence can only be shown by waiting, so half a second is allowed for a stray message to
    // arrive.
    EXPECT_TRUE(readerOther.WaitFor(1, 0.5).empty());
    EXPECT_EQ(readerA.WaitFor(2, 0.5).size(), 1u);  // once
}

TEST(Push, AnOfflineDeviceGetsItsMessageOnceWhenItComesBack) {
    TestServer s(1, WithOperatorKey());
    const std::string device = Register(s, s.SignUp("9300000011"));
    ASSERT_EQ(Subscribe(s, device, "TestTopic").Status(), "OK");
    ASSERT_EQ(Publish(s, "TestTopic").Status(), "OK");  // nobody listening

    std::int64_t last = 0;
    {
        // The inner scope closes the first stream before the next one opens, as when a device
        // drops its connection. Only the event id is carried out of it.
        StreamReader reader(s.PushStreamUrl(), device);
        const auto got = reader.WaitFor(1);
        ASSERT_EQ(got.size(), 1u);
        last = got[0].id;
    }
    // Back again, acknowledging what it has: nothing is sent twice; a new message still comes.
    StreamReader again(s.PushStreamUrl(), device, last);
    ASSERT_EQ(again.WaitForStatus(), 200);
    EXPECT_TRUE(again.WaitFor(1, 0.5).empty());
    Answer second = Publish(s, "TestTopic");
    ASSERT_EQ(second.Status(), "OK");
    // One device, although it has now had two streams: the count is of subscriptions, not
    // connections.
    EXPECT_EQ(second.Result()["Devices"].GetInt(), 1) << second.body;
    const auto next = again.WaitFor(1);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_GT(next[0].id, last);
}

TEST(Push, StreamsAndPublishingNeedTheirOwnCredentials) {
    TestServer s(1, WithOperatorKey());
    Player p = s.SignUp("9300000021");
    const std::string device = Register(s, p);
    ASSERT_EQ(device.size(), 64u);
    EXPECT_NE(device, p.token);
    // The player's session token is no device token, and a made-up one is refused.
    EXPECT_EQ(StreamReader(s.PushStreamUrl(), p.token).WaitForStatus(), 401);
    // The made-up token has the 64 characters of a real one, so it is refused for being unknown
    // and not for its length.
    EXPECT_EQ(StreamReader(s.PushStreamUrl(), std::string(64, 'a')).WaitForStatus(), 401);
    EXPECT_EQ(Subscribe(s, std::string(64, 'a'), "TestTopic").http, 401);
    EXPECT_EQ(s.PostJson("/admin/api/Push/Register", "{}").http, 401);  // only a signed-in player registers

    // Compared after both refused attempts: a publish with a bad key must leave no trace in the
    // server's state.
    const std::string before = s.Digest();
    EXPECT_EQ(Publish(s, "TestTopic", "wrong-key-wrong-key-wrong").http, 403);
    EXPECT_EQ(Publish(s, "TestTopic", "").http, 403);
    EXPECT_EQ(s.Digest(), before);
    EXPECT_EQ(Subscribe(s, device, "bad topic!").http, 400);

    TestServer closed(1);  // no operator key: publishing is off
    // An empty key must not pass as equal to a key that was never set.
    EXPECT_EQ(Publish(closed, "TestTopic", "").http, 403);
    // The same device registering again keeps its token.
    EXPECT_EQ(Register(s, p, device), device);
}

// A page's EventSource sends no header of its own: it opens the stream with a short-lived ticket
// asked with the device token, and only from the game's own page.
TEST(Push, APageOpensItsStreamWithAShortLivedTicket) {
    TestServer s(1, WithOperatorKey());
    const std::string device = Register(s, s.SignUp("9300000031"));
    ASSERT_EQ(Subscribe(s, device, "TestTopic").Status(), "OK");
    ASSERT_EQ(Publish(s, "TestTopic").Status(), "OK");
    // An empty token argument stands for the registered device; any other value is sent as given,
    // to try a false one.
    auto ticket = [&](const std::string& body = "{}", const std::string& token = "") {
        return s.PostJsonWith("/admin/api/Push/StreamTicket", body,
                              {{"X-Device-Token", token.empty() ? device : token}});
    };
    const std::string page = s.Url();
    // Sends the Origin header and no token, as a browser page would. The reader is handed out by
    // pointer because it owns a mutex and a thread that holds its address.
    auto open = [&](const std::string& ticketText, const std::string& origin) {
        return std::make_unique<StreamReader>(s.PushStreamUrl() + "?ticket=" + ticketText,
                                              httplib::Headers{{"Origin", origin}});
    };

    Answer first = ticket();
    ASSERT_EQ(first.Status(), "OK") << first.body;
    const std::string t = first.Result()["Ticket"].GetString();
    EXPECT_EQ(t.find(device), std::string::npos) << "the device token never travels in an address";
    EXPECT_EQ(std::string(first.Result()["StreamUrl"].GetString()), s.PushStreamUrl());
    std::int64_t last = 0;
    {
        auto reader = open(t, page);
        // The message published before any stream was open is waiting in the queue, so this first
        // reader receives it.
        ASSERT_EQ(reader->WaitForStatus(), 200);
        EXPECT_EQ(reader->AllowedOrigin(), page) << "exactly the page's origin, never *";
        const auto got = reader->WaitFor(1);
        ASSERT_EQ(got.size(), 1u);
        last = got[0].id;
    }
    // The next ticket says what the page already has: nothing comes twice, a new message does.
    Answer again = ticket(R"({"LastEventId":")" + std::to_string(last) + "\"}");
    ASSERT_EQ(again.Status(), "OK") << again.body;
    {
        auto reader = open(again.Result()["Ticket"].GetString(), "http://localhost:" + std::to_string(s.Port()));
        ASSERT_EQ(reader->WaitForStatus(), 200) << "localhost is the loopback page too";
        EXPECT_TRUE(reader->WaitFor(1, 0.5).empty());
        ASSERT_EQ(Publish(s, "TestTopic").Status(), "OK");
        EXPECT_EQ(reader->WaitFor(1).size(), 1u);
    }

    // The last character is swapped for one that is sure to differ: a 0 becomes 1, anything else
    // becomes 0. The next ticket is altered at its front instead, so a change at either end must
    // be noticed.
    std::string tampered = t;
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    std::string otherDevice = t;
    otherDevice.insert(otherDevice.begin(), '1');
    // The first two rows join a valid ticket with a foreign origin, one of them differing only in
    // its port, and give 403. The others come from the right page with a bad ticket and give 401.
    struct Refused {
        std::string ticket, origin;
        int status;
    } refused[] = {
        {t, "https://elsewhere.example", 403},
        {t, "http://127.0.0.1:1", 403},
        {tampered, page, 401},
        {otherDevice, page, 401},
        {"", page, 401},
        {"1.2.3", page, 401},
    };
    for (const auto& r : refused) EXPECT_EQ(open(r.ticket, r.origin)->WaitForStatus(), r.status) << r.ticket;
    // The clock moves only after the table above, so none of those refusals can be put down to
    // age. Here ticket and page are the ones that opened a stream before, and time alone has
    // changed.
    s.Advance(PushQueue::kTicketSeconds + 1);
    EXPECT_EQ(open(t, page)->WaitForStatus(), 401) << "expired";

    EXPECT_EQ(ticket("{}", std::string(64, 'a')).http, 401);
    EXPECT_EQ(s.PostJson("/admin/api/Push/StreamTicket", "{}").http, 401);
    // Digits followed by a letter are refused as a whole, not read as 12.
    EXPECT_EQ(ticket(R"({"LastEventId":"12x"})").http, 400);
}

// The page may connect to the stream's own port and nowhere else.
TEST(Push, ThePagesPolicyNamesTheStreamsOrigin) {
    // The process id in the name keeps test runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("vandrel-play-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "index.html") << "<!doctype html>";
    TestServer s(1, {}, [&](GameServerOptions& o) { o.webDir = dir.string(); });
    httplib::Client http(s.Url());
    auto page = http.Get("/play/");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    const std::string stream = s.PushStreamUrl();
    // Cuts the address at the first slash after the host, which leaves scheme, host and port: the
    // form in which a policy names an origin.
    const std::string origin = stream.substr(0, stream.find('/', stream.find("//") + 2));
    // The closing semicolon is part of the search, so the check fails if any further source is
    // listed after the stream's origin.
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("connect-src 'self' " + origin + ";"),
              std::string::npos)
        << page->get_header_value("Content-Security-Policy");
    std::filesystem::remove_all(dir);
}

// And, once the owner has signed out, no device at all: signing out unlinks the account's devices.
TEST(Push, BlindResultReachesItsOwnerAloneWhenTheDrawIsHeld) {
    for (bool signedOut : {false, true}) {
        SCOPED_TRACE(signedOut ? "signed out" : "signed in");
        TestServer s(5, WithOperatorKey());
        Player owner = s.SignUp("9300000031");
        Player bystander = s.SignUp("9300000032");
        const std::string ownerDevice = Register(s, owner);
        const std::string bystanderDevice = Register(s, bystander);

        Entry e = NewEntry(s, owner, 100, 0);
        // The stake is paid first, then the numbers are saved and the entry submitted, so a
        // complete Blind entry is waiting when the draw is held.
        ASSERT_EQ(AddCoins(s, owner, 100, 0, "Blind Game Played", e.id, 0, false).Status(), "OK");
        Answer saved =
            s.PostJson("/admin/api/UserNumber/SaveUserNumber",
                       "{\"CoinValue\":100,\"GameType\":0,\"GameCategory\":0,\"UserId\":" + Id(owner.userId) +
                           ",\"B1\":4,\"B2\":5,\"B3\":9,\"B4\":10,\"B5\":11,\"R1\":3}",
                       owner.token);
        ASSERT_EQ(saved.Status(), "OK") << saved.body;
        ASSERT_EQ(Submit(s, owner, e.id, true).Status(), "OK");

        // Signing out comes before the stream is opened, and the stream must still answer 200: the
        // device token stays valid, and only its link to the account is gone.
        if (signedOut) {
            ASSERT_EQ(s.PostForm("/admin/api/user/Logout", "", owner.token).Status(), "OK");
        }
        StreamReader ownerStream(s.PushStreamUrl(), ownerDevice), bystanderStream(s.PushStreamUrl(), bystanderDevice);
        ASSERT_EQ(ownerStream.WaitForStatus(), 200);
        EXPECT_TRUE(ownerStream.WaitFor(1, 0.3).empty());  // nothing before the draw
        // From the test clock's start at 10:00, 14 hours lead to midnight. Moving the clock is not
        // enough; the request that follows is what makes the server hold the draw.
        s.Advance(14 * 3600);
        ASSERT_EQ(s.Get("/admin/api/WinningNumber/GetBlindWinningNumber").Status(), "OK");  // holds the draw

        // When a result is due, the wait ends as soon as it arrives, so 5 seconds cost nothing.
        // When none is due the whole time is spent, so it is kept short.
        const auto got = ownerStream.WaitFor(1, signedOut ? 0.5 : 5);
        if (signedOut) {
            EXPECT_TRUE(got.empty()) << "a signed-out device hears nothing of the account";
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_NE(got[0].data.find("\"Kind\":\"BlindResult\""), std::string::npos) << got[0].data;
        EXPECT_NE(got[0].data.find("\"UserNumberId\":\"" + Id(e.id) + "\""), std::string::npos);
        EXPECT_NE(got[0].data.find("\"Link\":\"vandrel://transactions\""), std::string::npos);
        EXPECT_TRUE(bystanderStream.WaitFor(1, 0.5).empty());
    }
}

}  // namespace
}  // namespace vserver::test
