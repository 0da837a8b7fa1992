/*
 * Checks how settings are read, refused, overridden and saved. The starting point is the shipped
 * settings file: tests load it as it is, change one value of it in memory, or lay a player's file
 * over it. Bad input must give an error that names the setting and the file, which the tests find
 * by searching the message text. Tests that write do so in a temporary directory of their own and
 * leave the shipped file alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/Constraints.h"
#include "core/Settings.h"

using core::Settings;
using core::SettingsError;

namespace {

// VANDREL_ASSETS must be set in the environment before these tests run, since a path cannot be
// built from the null that getenv returns for an unset variable.
std::filesystem::path ShippedSettings() {
    return std::filesystem::path(std::getenv("VANDREL_ASSETS")) / "settings.json";
}

std::string ShippedText() {
    std::ifstream in(ShippedSettings());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped file with one change made by `edit`.
std::string Edited(const std::function<void(rapidjson::Document&)>& edit) {
    // The change is made to a parsed copy that is then written back to text, so each call starts
    // again from the unchanged shipped content.
    rapidjson::Document doc;
    doc.Parse(ShippedText().c_str());
    edit(doc);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// An empty result means the text was accepted. A test that expects an error then fails, because
// the wanted fragment is not found in an empty string.
std::string ErrorOf(const std::string& text) {
    try {
        Settings::Parse(text, "test.json");
    } catch (const SettingsError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(Settings, ShippedFileLoads) {
    const Settings s = Settings::Load(ShippedSettings());
    // rfind with position 0 tests for a prefix, so the shipped server must use https.
    EXPECT_EQ(s.deployment.serviceBaseURL.rfind("https://", 0), 0u);
    EXPECT_GT(s.deployment.requestTimeoutSeconds, 0);
    EXPECT_FALSE(s.deployment.applicationIdentifier.empty());
    EXPECT_GT(s.quickData.duration, 0.0f);
    EXPECT_EQ(s.quickData.gameplayPrice, core::QuickData::GameplayPrice::None);
    EXPECT_EQ(s.quickData.gameStage, core::QuickData::Stage::NotStarted);
    // The values are copied into static members of Constraints, so they outlive this test and the
    // Settings object they came from.
    s.ApplyToConstraints();
    EXPECT_EQ(core::Constraints::serviceBaseURL, s.deployment.serviceBaseURL);
    EXPECT_EQ(core::Constraints::storeURL, s.deployment.storeURL);
}

TEST(Settings, EveryBadSettingIsNamed) {
    using Edit = std::function<void(rapidjson::Document&)>;
    // The key must already exist in the shipped file, because operator[] of a rapidjson object
    // does not add a missing member. The value is built inside the inner lambda, since assigning a
    // rapidjson value moves it and leaves the source null.
    auto set = [](const char* section, const char* key, auto value) -> Edit {
        return [=](rapidjson::Document& d) {
            rapidjson::Value v(value);
            d[section][key] = v;
        };
    };
    // Passing the allocator makes the document keep its own copy of the text instead of pointing
    // at the caller's.
    auto setText = [](const char* section, const char* key, const char* text) -> Edit {
        return [=](rapidjson::Document& d) { d[section][key].SetString(text, d.GetAllocator()); };
    };
    auto remove = [](const char* section, const char* key) -> Edit {
        return [=](rapidjson::Document& d) { d[section].RemoveMember(key); };
    };
    struct Case {
        Edit edit;
        const char* named;
    };
    // A fragment such as "must be between" stops before the limits, so a changed limit does not
    // break the test, while the setting's full name is still required.
    const Case cases[] = {
        {remove("quickData", "duration"), "\"quickData.duration\" is missing"},
        {remove("quickData", "delayBetweenQuiz"), "\"quickData.delayBetweenQuiz\" is missing"},
        {remove("deployment", "serviceBaseURL"), "\"deployment.serviceBaseURL\" is missing"},
        {remove("deployment", "faqURL"), "\"deployment.faqURL\" is missing"},
        {setText("quickData", "duration", "fast"), "\"quickData.duration\" must be a number"},
        {set("quickData", "guestGameCountLimit", 2.5), "\"quickData.guestGameCountLimit\" must be a whole number"},
        {set("quickData", "storeReviewCountLimit", -1), "\"quickData.storeReviewCountLimit\" must be at least 0"},
        {setText("quickData", "gameplayPrice", "Rs200"),
         "\"quickData.gameplayPrice\" must be one of None, Rs100, Rs100x2, Rs500, Rs500x2"},
        {set("quickData", "quizDuration", -3), "\"quickData.quizDuration\" must be between"},
        {[](rapidjson::Document& d) { d["quickData"]["checkColor"][2] = 1.5; },
         "\"quickData.checkColor\" must be a list of 4 numbers between 0 and 1"},
        {[](rapidjson::Document& d) { d["quickData"]["inPos"].PushBack(3, d.GetAllocator()); },
         "\"quickData.inPos\" must be a list of 2 numbers"},
        {setText("deployment", "serviceBaseURL", "http://game.example.com"),
         "\"deployment.serviceBaseURL\" may use plain http only for a loopback host"},
        {setText("deployment", "serviceBaseURL", "https://game.example.com/admin"),
         "\"deployment.serviceBaseURL\" must be a scheme and host only"},
        {setText("deployment", "tncURL", "docs/tnc.pdf"), "\"deployment.tncURL\" must be an http(s) address"},
        {set("deployment", "requestTimeoutSeconds", 0), "\"deployment.requestTimeoutSeconds\" must be between"},
        {[](rapidjson::Document& d) { d["quickData"].AddMember("durration", 0.3, d.GetAllocator()); },
         "\"quickData.durration\" is not a known setting"},
        {[](rapidjson::Document& d) { d.RemoveMember("quickData"); }, "\"quickData\" is missing"},
    };
    // Each case spoils one setting of an otherwise good file, so the error that comes back can
    // have no other cause.
    for (const auto& c : cases) {
        const std::string error = ErrorOf(Edited(c.edit));
        EXPECT_NE(error.find(c.named), std::string::npos) << "wanted " << c.named << "\n got: " << error;
        EXPECT_NE(error.find("test.json"), std::string::npos);
    }
    // Text that does not parse and valid JSON of the wrong kind are told apart: a list parses, but
    // it is not the object that holds the sections.
    EXPECT_NE(ErrorOf("{ not json").find("not valid JSON"), std::string::npos);
    EXPECT_NE(ErrorOf("[]").find("must hold a JSON object"), std::string::npos);
    EXPECT_THROW(Settings::Load("/nonexistent/settings.json"), SettingsError);
}

TEST(Settings, ServerOverride) {
    Settings s = Settings::Load(ShippedSettings());
    // The slash at the end is dropped, so the stored address is a bare scheme, host and port.
    s.OverrideServer("http://127.0.0.1:8123/");
    EXPECT_EQ(s.deployment.serviceBaseURL, "http://127.0.0.1:8123");
    s.OverrideServer("http://localhost:9");
    s.OverrideServer("https://staging.example.com");
    EXPECT_EQ(s.deployment.serviceBaseURL, "https://staging.example.com");
    // Both are refused for their scheme: plain http is allowed for a loopback host only, and an
    // address with no scheme at all is not completed.
    EXPECT_THROW(s.OverrideServer("http://staging.example.com"), SettingsError);
    EXPECT_THROW(s.OverrideServer("staging.example.com"), SettingsError);
    // An IPv6 host stands in brackets, so its colons are not read as the start of a port; ::1 is
    // loopback and may use http.
    s.OverrideServer("http://[::1]:8080");
    s.OverrideServer("https://[2001:db8::1]");
    using Part = Settings::UrlProblem::Part;
    const struct {
        const char* url;
        const char* why;
        Part part;
    } bad[] = {
        {"https://", "has no host", Part::Host},
        {"https://game.example.com:http", "has a bad port", Part::Port},
        {"https://game.example.com:70000", "has a bad port", Part::Port},
        {"http://127.0.0.1:", "has a bad port", Part::Port},
        {"https://game example.com", "has a bad host name", Part::Host},
        {"https://user@game.example.com", "has a bad host name", Part::Host},
        {"https://[::1", "has an unclosed [", Part::Host},
        {"https://[::1]x", "has a bad port", Part::Port},
        {"https://game.example.com/api", "without a path", Part::Path},
        {"ftp://game.example.com", "must be an https address", Part::Scheme},
        {"http://game.example.com", "plain http only for a loopback host", Part::Scheme},
    };
    // The wording and the part are asked for through two functions, and both must give the same
    // verdict on the same address.
    for (const auto& c : bad) {
        EXPECT_NE(Settings::CheckServiceBaseUrl(c.url).find(c.why), std::string::npos)
            << c.url << ": " << Settings::CheckServiceBaseUrl(c.url);
        EXPECT_EQ(Settings::ServiceBaseUrlProblem(c.url).part, c.part) << c.url;
    }
    EXPECT_EQ(Settings::ServiceBaseUrlProblem("https://game.example.com").part, Part::None);
    // The HTTP client's loopback rule: a name that begins with 127. is a name.
    for (const char* notLoopback :
         {"http://127.evil.com", "http://127.0.0.1.evil.com:80", "http://localhost.evil.com"}) {
        EXPECT_THROW(s.OverrideServer(notLoopback), SettingsError) << notLoopback;
    }
    // The refused overrides above changed nothing, so the last accepted address is still in place.
    EXPECT_EQ(s.deployment.serviceBaseURL, "https://[2001:db8::1]");
}

TEST(Settings, TheStandInServerIsKnownAndARealOneIsKeptInThePlayersFile) {
    EXPECT_TRUE(Settings::IsPlaceholderServer(Settings::Load(ShippedSettings()).deployment.serviceBaseURL))
        << "the packaged address is a stand-in: a first start asks for the real one";
    for (const char* standIn : {"https://game.vandrel.example", "https://EXAMPLE.com:8443", "https://a.b.invalid.",
                                "https://x.test", "https://example.org"})
        EXPECT_TRUE(Settings::IsPlaceholderServer(standIn)) << standIn;
    for (const char* real : {"https://game.operator.in", "http://127.0.0.1:8080", "https://notexample.com",
                             "https://example.in", "https://test.operator.in"})
        EXPECT_FALSE(Settings::IsPlaceholderServer(real)) << real;

    // The process id in the name keeps test runs that go on at the same time out of each other's
    // directory; remove_all clears what an earlier run with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("vandrel-saved-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto player = dir / "settings.json";
    // SavePlayerServer reports by its return value: an empty string for success, otherwise the
    // reason.
    EXPECT_NE(Settings::SavePlayerServer(player, "http://game.operator.in"), "");
    EXPECT_FALSE(std::filesystem::exists(player)) << "a refused address writes nothing";
    // The directory does not exist at this point, so the save has to create it as well as the
    // file. ASSERT stops the test here on failure, since the next load needs that file.
    ASSERT_EQ(Settings::SavePlayerServer(player, "https://game.operator.in"), "");
    EXPECT_EQ(Settings::Load(ShippedSettings(), player).deployment.serviceBaseURL, "https://game.operator.in");
    // What else the player's file holds stays.
    std::ofstream(player, std::ios::trunc) << R"({"deployment": {"requestTimeoutSeconds": 7}})";
    // Only the address may change: the timeout of 7 written just before must come back from the
    // next load.
    ASSERT_EQ(Settings::SavePlayerServer(player, "https://play.operator.in:8443"), "");
    const Settings kept = Settings::Load(ShippedSettings(), player);
    EXPECT_EQ(kept.deployment.serviceBaseURL, "https://play.operator.in:8443");
    EXPECT_EQ(kept.deployment.requestTimeoutSeconds, 7);
    // A file that is not JSON is the player's to mend: never overwritten.
    std::ofstream(player, std::ios::trunc) << "{ broken";
    EXPECT_NE(Settings::SavePlayerServer(player, "https://game.operator.in"), "");
    std::ostringstream text;
    text << std::ifstream(player).rdbuf();
    EXPECT_EQ(text.str(), "{ broken");
    std::filesystem::remove_all(dir);
}

TEST(Settings, PlayerFileOverridesThePackagedOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("vandrel-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto player = dir / "settings.json";
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // text is on disk before the next load reads it.
    auto write = [&](const char* text) { std::ofstream(player, std::ios::trunc) << text; };
    auto errorOf = [&]() -> std::string {
        try {
            Settings::Load(ShippedSettings(), player);
        } catch (const SettingsError& e) {
            return e.what();
        }
        return "";
    };

    write(R"({"deployment": {"serviceBaseURL": "https://play.example.org", "requestTimeoutSeconds": 5},
              "quickData": {"inPos": [10, 20]}})");
    const Settings s = Settings::Load(ShippedSettings(), player);
    // The packaged file is loaded a second time without the player's, to give the values that must
    // show through wherever the player's file is silent.
    const Settings packaged = Settings::Load(ShippedSettings());
    EXPECT_EQ(s.deployment.serviceBaseURL, "https://play.example.org");
    EXPECT_EQ(s.deployment.requestTimeoutSeconds, 5);
    EXPECT_EQ(s.quickData.inPos.x, 10);
    EXPECT_EQ(s.quickData.inPos.y, 20);
    // What the player's file leaves out stays as packaged.
    EXPECT_EQ(s.deployment.tncURL, packaged.deployment.tncURL);
    EXPECT_EQ(s.quickData.duration, packaged.quickData.duration);

    // Errors name the player's file and the setting.
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {R"({"deployment": {"serviceBaseUrl": "https://x.example"}})",
         "\"deployment.serviceBaseUrl\" is not a known setting"},
        {R"({"display": {}})", "\"display\" is not a known setting"},
        {R"({"deployment": "https://x.example"})", "\"deployment\" must be an object"},
        {R"({"deployment": {"serviceBaseURL": "http://game.example.com"}})",
         "may use plain http only for a loopback host"},
        {R"({"quickData": {"inPos": [1]}})", "\"quickData.inPos\" must be a list of 2 numbers"},
        {"{ not json", "not valid JSON"},
    };
    // Every case rewrites the same file, so nothing carries over from one to the next. Setting
    // names are compared with their case: serviceBaseUrl is unknown although serviceBaseURL
    // exists.
    for (const auto& c : cases) {
        write(c.text);
        const std::string error = errorOf();
        EXPECT_NE(error.find(c.named), std::string::npos) << "wanted " << c.named << "\n got: " << error;
        // Two files take part in the load, so the message must carry the path of the one that has
        // to be corrected.
        EXPECT_NE(error.find(player.string()), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}
