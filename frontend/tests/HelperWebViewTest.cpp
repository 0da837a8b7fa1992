// The window's web view against the real browser helper on a private X server: pages load,
// scripts answer, pages post messages, the view follows its rectangle; a helper that is missing
// or dies becomes a reason, never a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "frontend/webview/HelperWebView.h"
#include "testkit/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;
using frontend::HelperWebView;
using frontend::Viewport;
using frontend::WindowPlacement;

// Checks a web view that runs its browser as a separate helper program, from start to shutdown.
// One test uses the real helper with a small local page; the others use a path that does not
// exist, a script that exits at once and a script that records its input. Callbacks are set before
// loading, and the tests then pump the view by hand until the awaited state is reached or time
// runs out. The X display is shared by the whole suite, while the page file and window placement
// are made anew for each test.
fs::path Helper() {
    const char* dir = std::getenv("VANDREL_BIN_DIR");
    return fs::path(dir != nullptr ? dir : "build/bin") / "vandrel-webview";
}

class HelperWebViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = new testkit::XvfbDisplay(1080, 1920); }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(display->Running()) << display->Error();
        // The process id in the name keeps test processes running at the same time from sharing,
        // or removing, each other's page.
        page = fs::temp_directory_path() / ("vandrel-webview-page-" + std::to_string(::getpid()) + ".html");
        // The stream is a temporary, closed at the end of this statement, so the page is fully
        // written before a test loads it.
        std::ofstream(page) << "<html><body><a id=go href='vandrel://video-over?score=1'>go</a>"
                               "<script>function answer(){return 6*7}</script></body></html>";
        // The window is half the 1080 x 1920 reference size and off the screen's corner, so a
        // mix-up of scale and origin shows in the numbers.
        placement.windowOrigin = [](int& x, int& y) { x = 100, y = 50; };
        placement.viewport = [] { return Viewport(540, 960); };
    }
    void TearDown() override { fs::remove(page); }

    // Pumps (as the frame loop does, never waiting on the helper) until `done`, within a limit.
    static bool PumpUntil(HelperWebView& view, const std::function<bool()>& done, double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the clock, so one that already holds needs no pump, and
        // one met by the last pump counts even if the limit has just passed.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            view.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    static testkit::XvfbDisplay* display;
    fs::path page;
    WindowPlacement placement;
};

testkit::XvfbDisplay* HelperWebViewTest::display = nullptr;

TEST_F(HelperWebViewTest, LoadsAPageRunsScriptsBothWaysAndHearsItsMessages) {
    HelperWebView view(Helper(), placement);
    ASSERT_EQ(view.Problem(), "");
    std::optional<int> status;
    view.onPageFinished = [&status](int s, const std::string&) { status = s; };
    std::vector<engine::WebViewMessage> messages;
    view.onMessageReceived = [&messages](const engine::WebViewMessage& m) { messages.push_back(m); };
    view.SetFrame({0, 0, 1080, 960});
    view.Load("file://" + page.string());
    view.Show(true, 0.2f);
    ASSERT_TRUE(PumpUntil(view, [&] { return status.has_value(); }));
    EXPECT_EQ(*status, 200);
    EXPECT_EQ(view.Url(), "file://" + page.string());

    std::vector<engine::WebViewScriptResult> results;
    view.EvaluateJavaScript("answer()", [&results](const engine::WebViewScriptResult& r) { results.push_back(r); });
    view.EvaluateJavaScript("missing()", [&results](const engine::WebViewScriptResult& r) { results.push_back(r); });
    // No callback here: the click is seen through the message it causes, so the wait below expects
    // two results, not three.
    view.EvaluateJavaScript("document.getElementById('go').click()", nullptr);
    ASSERT_TRUE(PumpUntil(view, [&] { return results.size() == 2 && messages.size() == 1; }));
    EXPECT_EQ(results[0].resultCode, "0");
    EXPECT_EQ(results[0].data, "42");
    // The page defines no missing(), so the answer carries a non-zero code and an error text that
    // names the function.
    EXPECT_NE(results[1].resultCode, "0");
    EXPECT_NE(results[1].data.find("missing"), std::string::npos);
    EXPECT_EQ(messages[0].path, "video-over");
    EXPECT_EQ(messages[0].args.at("score"), "1");
    EXPECT_EQ(view.Url(), "file://" + page.string()) << "a message is not a page";
}

TEST_F(HelperWebViewTest, AMissingHelperOrNoDisplayIsAReasonAtOnce) {
    HelperWebView missing("/nonexistent/vandrel-webview", placement);
    // The reason is there straight after construction, with no pump needed.
    EXPECT_NE(missing.Problem().find("missing"), std::string::npos);
    missing.Load("https://example.invalid/");  // harmless
    missing.Pump();

    // Copied into a string because the pointer from getenv may not outlive the unsetenv that
    // follows.
    const std::string saved = std::getenv("DISPLAY");
    ::unsetenv("DISPLAY");
    // DISPLAY is unset only while this view is constructed, and put back before the check so that
    // later tests still find the shared display.
    HelperWebView headless(Helper(), placement);
    ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_NE(headless.Problem().find("display"), std::string::npos);
}

TEST_F(HelperWebViewTest, AHelperThatDiesBecomesAReasonAndScriptsStillAnswer) {
    const fs::path dying = fs::temp_directory_path() / ("vandrel-dying-helper-" + std::to_string(::getpid()));
    std::ofstream(dying) << "#!/bin/sh\nexit 1\n";
    fs::permissions(dying, fs::perms::owner_all);
    HelperWebView view(dying, placement);
    // The script does start, so there is no problem to report yet; its exit is noticed later,
    // while pumping.
    EXPECT_EQ(view.Problem(), "");
    view.Load("https://example.invalid/");
    ASSERT_TRUE(PumpUntil(
        view, [&] { return !view.Problem().empty(); }, 10));
    EXPECT_NE(view.Problem().find("stopped"), std::string::npos);
    std::optional<engine::WebViewScriptResult> result;
    view.EvaluateJavaScript("1", [&result](const engine::WebViewScriptResult& r) { result = r; });
    // No pump comes between the call and this check: with the helper gone, the callback must run
    // inside EvaluateJavaScript, so that a caller is not left waiting.
    ASSERT_TRUE(result.has_value());
    EXPECT_NE(result->resultCode, "0");
    fs::remove(dying);
}

TEST_F(HelperWebViewTest, TheBrowserFollowsItsRectangleOverTheGameAndNeverShowsBesideIt) {
    // A stand-in helper that keeps what the game tells it.
    const fs::path said = fs::temp_directory_path() / ("vandrel-helper-said-" + std::to_string(::getpid()));
    const fs::path recorder = fs::temp_directory_path() / ("vandrel-recording-helper-" + std::to_string(::getpid()));
    // With exec, cat takes the shell's place as the helper process and copies each line it is sent
    // into the file.
    std::ofstream(recorder) << "#!/bin/sh\nexec cat > '" << said.string() << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
    {
        // The view lives in its own block because its destructor sends the closing quit, which
        // must be in the file before it is read.
        HelperWebView view(recorder, placement);
        // The window is 540 x 960 at (100, 50): half the reference size.
        view.SetFrame({0, 960, 1080, 960});  // the upper half
        view.Show(true, 0.4f);
        view.SetFrame({0, 960, 1080, 960});   // again, unchanged: nothing new is said
        // The frame spans x 540 to 1620 and is cut at 1080, leaving 540 units, or 270 pixels. Its
        // left edge is 100 + 540 / 2 = 370.
        view.SetFrame({540, 0, 1080, 960});   // sliding out to the right: only the part over the game
        view.SetFrame({1500, 0, 1080, 960});  // off the game: hidden
        view.SetFrame({0, 0, 1080, 960});     // back: shown again, over the lower half
        view.Pump();
    }
    std::ifstream in(said);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Frames count y from the bottom, the helper from the top. For the first, 1920 - 960 - 960 =
    // 0, so y is 50; for those at y 0, 960 / 2 + 50 = 530. The long fade is 0.4f widened to a
    // double.
    const std::vector<std::string> expected = {
        R"({"op":"frame","x":100.0,"y":50.0,"w":540.0,"h":480.0})",
        R"({"op":"show","fade":0.4000000059604645})",
        R"({"op":"frame","x":370.0,"y":530.0,"w":270.0,"h":480.0})",
        R"({"op":"hide"})",
        R"({"op":"frame","x":100.0,"y":530.0,"w":540.0,"h":480.0})",
        R"({"op":"show","fade":0.4000000059604645})",
        R"({"op":"quit"})",
    };
    // Comparing the whole list also catches extra lines, such as a repeated frame or a frame sent
    // while hidden.
    EXPECT_EQ(lines, expected);
    fs::remove(said);
    fs::remove(recorder);
}

}  // namespace
