// The language download and the translation against a real server on loopback.
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "i18n/LanguageDataDownloader.h"
#include "i18n/QuickUnicodeToKrutidev.h"
#include "i18n/TranslateManager.h"
#include "testkit/TestFolders.h"

using testkit::TempDir;

namespace i18n {
namespace {

// Answers from a thread on 127.0.0.1 and records every request target it saw.
class LoopbackServer {
public:
    // Binds before the thread starts, so the port is known by the time Origin can be called, and
    // returns only once the server reports that it is running, so a test can send requests
    // straight away.
    LoopbackServer() {
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Stopping makes the listen call return, which lets the join finish. Both must happen here,
    // because destroying a thread that is still joinable ends the program.
    ~LoopbackServer() {
        server.stop();
        thread.join();
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Registers a fixed reply for a path. The handler runs on the server's side while the test
    // thread goes on, so it holds its own copies of status and body and takes the mutex to record
    // the target. Only requests that reach a handler are recorded, so a path nobody registered
    // leaves no trace in Targets.
    void Answer(const std::string& pattern, int status, std::string body) {
        server.Get(pattern, [this, status, body](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                targets.push_back(request.target);
            }
            response.status = status;
            response.set_content(body, "text/plain");
        });
    }
    // Hands out a copy made under the lock, so the caller can compare it while the server is still
    // running.
    std::vector<std::string> Targets() {
        std::lock_guard<std::mutex> lock(mutex);
        return targets;
    }

    httplib::Server server;
    int port = 0;

private:
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> targets;
};

// Reads in binary mode so that line endings and NUL bytes arrive as stored. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// An engine whose frames wait for the transfers in flight, with a translate manager.
struct Client {
    // The fixtures use translate without running a frame first, so the screen builder must have
    // run by the end of this constructor.
    Client() : prefs(prefsFolder.path) {
        log.SetEcho(false);
        engine::Services services;
        services.prefs = &prefs;
        services.http = &http;
        services.network = &http;
        services.log = &log;
        engine::EngineOptions options;
        options.waitForTransfers = true;
        eng = std::make_unique<engine::Engine>(
            services,
            [this](engine::Screen& screen, engine::Services&) {
                translate = screen.Root().CreateChild("translate")->AddComponent<TranslateManager>();
            },
            options);
    }

    // Runs frames until the task ends. The cap of 600 turns a stuck task into a failure instead of
    // a hang. The assertion leaves only this function, so the calling test still carries on with
    // its own checks.
    void RunToEnd(engine::TaskHandle handle) {
        for (int frame = 0; frame < 600 && handle.Running(); ++frame) {
            eng->Frame();
        }
        ASSERT_FALSE(handle.Running());
    }

    // The order of these members matters: prefs is built from the folder's path, and eng, declared
    // after the services it points to, is destroyed before them.
    TempDir prefsFolder;
    engine::PreferenceStore prefs;
    engine::HttpClient http;
    engine::Log log;
    std::unique_ptr<engine::Engine> eng;
    // Not owned: the component belongs to the engine's screen and is gone once eng is.
    TranslateManager* translate = nullptr;
};

// The downloader's settings are static and outlive a test. SetUp therefore writes all four each
// time, which undoes changes such as a cleared folder or a dead address left by an earlier test.
class LanguageDownload : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageDataDownloader::sheetServiceURL = server.Origin();
        LanguageDataDownloader::languageSheetId = "SHEET-id_1";
        LanguageDataDownloader::languageSheetGid = "12345";
        LanguageDataDownloader::dataFolder = folder.path;
    }

    void Download(const std::string& name) {
        client.RunToEnd(client.eng->Tasks().Start(LanguageDataDownloader::GetLanguageData(name), nullptr));
    }

    LoopbackServer server;
    TempDir folder;
    Client client;
};

TEST_F(LanguageDownload, WritesTheSheetUnchangedUnderTheBaseName) {
    // 29 bytes come before the NUL, and the explicit length of 32 carries the string past it,
    // where a plain literal would stop. The CRLF pairs and the NUL show that the download is
    // neither converted nor cut short.
    const std::string sheet = std::string("key\tEN\tHI\r\n^ok\tOK\tठीक\r\n\0tail", 32);
    server.Answer("/spreadsheets/d/SHEET-id_1/export", 200, sheet);
    Download("lang");
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/spreadsheets/d/SHEET-id_1/export?gid=12345&format=tsv"});
    EXPECT_EQ(ReadFile(folder.path / "lang.csv"), sheet);
    // Nothing but the file itself is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), std::filesystem::directory_iterator()),
              1);
}

TEST_F(LanguageDownload, WithoutAFolderSettingWritesBesideThePreferences) {
    server.Answer("/spreadsheets/d/SHEET-id_1/export", 200, "key\tEN\n");
    LanguageDataDownloader::dataFolder.clear();
    Download("lang");
    EXPECT_EQ(ReadFile(client.prefsFolder.path / "lang.csv"), "key\tEN\n");
}

TEST_F(LanguageDownload, AFailureLeavesTheEarlierFileUntouched) {
    server.Answer("/spreadsheets/d/SHEET-id_1/export", 500, "server trouble");
    // The temporary stream closes at the end of this statement, so the earlier content is on disk
    // before the download starts.
    std::ofstream(folder.path / "lang.csv") << "earlier";
    Download("lang");
    EXPECT_EQ(ReadFile(folder.path / "lang.csv"), "earlier");
    // An exact count: the refused download logs one entry and nothing else does.
    EXPECT_EQ(client.log.Count(), 1u);

    LanguageDataDownloader::sheetServiceURL = "http://127.0.0.1:1";  // nobody listens
    Download("lang");
    EXPECT_EQ(ReadFile(folder.path / "lang.csv"), "earlier");
    EXPECT_EQ(client.log.Count(), 2u);
}

TEST_F(LanguageDownload, RefusesNamesThatAreNoPlainBaseName) {
    server.Answer("/spreadsheets/d/SHEET-id_1/export", 200, "key\tEN\n");
    // The last name needs its explicit length, or it would end at the NUL and become the valid
    // name "a".
    const std::vector<std::string> names = {"", ".", "..", "../evil", "sub/lang", "sub\\lang", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        const auto before = client.log.Count();
        Download(name);
        // Entries of earlier names stay in the log, so the count is what shows that this name
        // added one of its own.
        EXPECT_EQ(client.log.Count(), before + 1) << name;
        EXPECT_TRUE(client.log.Contains("is not a plain file name")) << name;
    }
    // The handler above would have recorded a request, so the empty list shows that a bad name is
    // refused before anything is sent.
    EXPECT_TRUE(server.Targets().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path.parent_path() / "evil.csv"));
}

class Translation : public ::testing::Test {
protected:
    void SetUp() override { client.translate->translateServiceURL = server.Origin(); }

    LoopbackServer server;
    Client client;
};

TEST_F(Translation, SendsTheQueryInOrderAndHandsBackTheFirstSegmentInKrutidev) {
    // Two segments: only the first one counts.
    server.Answer("/translate_a/single", 200,
                  R"([[["नमस्ते दोस्त","Hello friend",null,null,1],["और","and",null]],null,"en"])");
    std::vector<std::string> received;
    TranslateManager& t = *client.translate;
    client.RunToEnd(
        t.StartTask(t.Process("hi", "Hello friend & co/ü?", [&](std::string text) { received.push_back(text); })));

    // The text is percent-encoded byte by byte: a space becomes %20, & becomes %26 and cannot
    // start a new parameter, and ü becomes its two UTF-8 bytes, %C3%BC. With no source language
    // given, sl is auto.
    const std::string target =
        "/translate_a/single?client=gtx&sl=auto&tl=hi&dt=t&q=Hello%20friend%20%26%20co%2F%C3%BC%3F";
    EXPECT_EQ(server.Targets(), std::vector<std::string>{target});
    EXPECT_TRUE(client.log.Contains(server.Origin() + target));
    // The member keeps the Unicode text, while the callback gets the Krutidev form. The
    // one-element list below also shows that the callback ran once.
    EXPECT_EQ(t.translatedText, "नमस्ते दोस्त");
    EXPECT_EQ(received, std::vector<std::string>{QuickUnicodeToKrutidev::UnicodeToKrutiDev("नमस्ते दोस्त")});
}

TEST_F(Translation, FailuresNeverCallBack) {
    server.Answer("/translate_a/single", 503, "busy");
    // A second path lets one server give both failures: an error status first, then a good status
    // with a body that does not parse.
    server.Answer("/other/translate_a/single", 200, "not json at all");
    int calls = 0;
    TranslateManager& t = *client.translate;
    t.translatedText = "before";
    client.RunToEnd(t.StartTask(t.Process("hi", "x", [&](std::string) { ++calls; })));
    EXPECT_TRUE(client.log.Contains("Error 1:"));

    t.translateServiceURL = server.Origin() + "/other";
    client.RunToEnd(t.StartTask(t.Process("hi", "x", [&](std::string) { ++calls; })));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t.translatedText, "before");
}

TEST_F(Translation, TheSilentFormSetsTheTextFromTheGivenSourceLanguage) {
    server.Answer("/translate_a/single", 200, R"([[["bonjour","hello",null]],null,"en"])");
    TranslateManager& t = *client.translate;
    // Mind the argument order: here the first argument is the source language and the second the
    // target, whereas in the callback form the first argument is the target.
    client.RunToEnd(t.StartTask(t.Process("en", "fr", "hello")));
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/translate_a/single?client=gtx&sl=en&tl=fr&dt=t&q=hello"});
    EXPECT_EQ(t.translatedText, "bonjour");

    t.translateServiceURL = "http://127.0.0.1:1";
    // Counted after the successful call, so only the failed one is measured: it keeps the old text
    // and logs nothing.
    const auto before = client.log.Count();
    client.RunToEnd(t.StartTask(t.Process("en", "fr", "again")));
    EXPECT_EQ(t.translatedText, "bonjour");
    EXPECT_EQ(client.log.Count(), before);
}

}  // namespace
}  // namespace i18n
