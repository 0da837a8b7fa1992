/*
 * Sends JSON requests to a Driver that runs a small test screen, and compares the answers, often
 * down to the whole string. BuildShell makes the object tree, binds Shell's fields to it and
 * registers them under a controller name; DriverFixture builds that screen and a driver anew for
 * each test. Requests then travel through Handle to the screen, and Shell's counters show what
 * arrived. The settle, log and field table tests do without the fixture and build just the pieces
 * they need. Names, sizes and child order in BuildShell are part of many expected answers, so a
 * change there has to be carried into them.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/FieldTable.h"
#include "engine/Input.h"
#include "engine/NetworkPump.h"
#include "engine/driver/Driver.h"
#include "engine/services/CleanText.h"
#include "engine/tests/TestScreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {
namespace {

using test::TestScreen;

// The controller behind the targets. Bind fills its pointers from the tree, while requests and
// escape record which input reached it.
struct Shell : Behaviour {
    GameObject* OTPPanel = nullptr;
    Button* requestOtpButton = nullptr;
    InputField* mobileNoInputField = nullptr;
    Toggle* ageToggle = nullptr;
    std::vector<GameObject*> errorMessagesList;
    // BuildShell makes no object for this one, so it stays null and gives the driver an unset
    // field to report.
    GameObject* missing = nullptr;
    int requests = 0;
    bool escape = false;
    void Start() override {
        // Needs the button already bound, and clicks are counted only from here on.
        requestOtpButton->onClick += [this] { ++requests; };
    }
    void Update() override {
        // Latched and never set back, so a test can still read it after the frame in which the key
        // went down.
        if (Input::GetKeyDown(Key::Escape)) escape = true;
    }
};

const FieldTable<Shell>& ShellFields() {
    // Built on the first call and shared by all callers. Row order matters: on an empty tree the
    // first row, OTPPanel, is the one named in the error. The list row takes its entries from the
    // children of errorPopup/messages.
    static const FieldTable<Shell> table =
        FieldTable<Shell>()
            .Field("OTPPanel", &Shell::OTPPanel)
            .Field("requestOtpButton", &Shell::requestOtpButton)
            .Field("mobileNoInputField", &Shell::mobileNoInputField)
            .Field("ageToggle", &Shell::ageToggle)
            .List("errorMessagesList", &Shell::errorMessagesList, "errorPopup/messages")
            .Ref("missing", &Shell::missing);
    return table;
}

// Makes all the objects first and adds Shell last, because binding looks them up by path and
// throws when one is not there.
void BuildShell(Screen& s, Services&) {
    GameObject& root = s.Root();
    GameObject* otp = root.CreateChild("OTPPanel");
    otp->rect.Stretch();
    GameObject* timer = otp->CreateChild("otpTimer");
    timer->AddComponent<Label>()->text = "00:30";
    GameObject* req = root.CreateChild("requestOtpButton");
    // On the 1080 x 1920 screen this covers 390..690 by 910..1010, which the pageRect and hit
    // tests count on.
    req->rect.Place({0.5f, 0.5f}, {0, 0}, {300, 100});
    req->AddComponent<Image>();
    req->AddComponent<Button>();
    GameObject* mobile = root.CreateChild("mobileNoInputField");
    mobile->rect.Place({0.5f, 0.5f}, {0, 300}, {600, 100});
    // Lower than the twelve digits the input test types, so that the cut can be seen.
    mobile->AddComponent<InputField>()->characterLimit = 10;
    auto* group = root.AddComponent<ToggleGroup>();
    GameObject* age = root.CreateChild("ageToggle");
    age->rect.Place({0.5f, 0}, {0, 100}, {80, 80});
    auto* toggle = age->AddComponent<Toggle>();
    // The group's only toggle, which is why the input test cannot switch it off.
    toggle->group = group;
    GameObject* messages = root.CreateChild("errorPopup")->CreateChild("messages");
    // Creation order gives the list index: noInternet is 0, wrongOtp 1, userMissing 2, and index 3
    // is out of range.
    for (const char* m : {"noInternet", "wrongOtp", "userMissing"}) messages->CreateChild(m);
    // Rows copied from one template share a name; their tags tell them apart here.
    GameObject* rows = root.CreateChild("rows");
    for (const char* tag : {"first", "second", "third"}) rows->CreateChild("row")->tag = tag;
    // Its real name contains brackets, so a lookup has to try the whole segment as a name before
    // it reads an index. It is the fourth child of rows but not a fourth "row", so row[3] finds
    // nothing.
    rows->CreateChild("row[9]")->tag = "literal";
    GameObject* scroll = root.CreateChild("list");
    scroll->rect.Place({0.5f, 1}, {0, -100}, {800, 150});
    scroll->AddComponent<ScrollView>();
    auto* shell = root.AddComponent<Shell>();
    // Fills the pointers, which must happen before Start uses the button. The same table is then
    // registered, so that "UIManager.field" targets resolve to these members.
    ShellFields().Bind(*shell, root, "UIManager");
    s.Fields().Register("UIManager", *shell, ShellFields());
}

struct DriverFixture : ::testing::Test {
    // Declared before driver, which is constructed from its engine; members are built in this
    // order and destroyed in reverse.
    TestScreen t{BuildShell};
    Driver driver{t.E()};
    Shell* shell() { return t.Root().GetComponent<Shell>(); }
    std::string Ask(const std::string& json) { return driver.Handle(json); }
};

TEST_F(DriverFixture, TargetsResolveOrNameWhatIsMissing) {
    struct Case {
        std::string target;
        std::string answer;  // the object's name, or the error
    } cases[] = {
        {"UIManager.OTPPanel", "OTPPanel"},
        {"UIManager.OTPPanel/otpTimer", "otpTimer"},
        {"UIManager.errorMessagesList[1]", "wrongOtp"},
        {"/Root/errorPopup/messages/userMissing", "userMissing"},
        {"/errorPopup/messages", "messages"},
        {"UIManager.errorMessagesList[3]", "UIManager.errorMessagesList[3] is out of range (3 entries)"},
        {"UIManager.errorMessagesList", "UIManager.errorMessagesList is a list: give an index"},
        {"UIManager.errorMessagesList[x]", "bad index in target 'UIManager.errorMessagesList[x]'"},
        {"UIManager.nothing", "unknown field 'UIManager.nothing'"},
        {"Nobody.OTPPanel", "unknown controller 'Nobody'"},
        {"UIManager.missing", "UIManager.missing is not set"},
        {"UIManager.OTPPanel/none", "no child 'none' under UIManager.OTPPanel"},
        {"/Root/nowhere", "no screen object at /Root/nowhere"},
        {"plain", "target 'plain' is neither Controller.field nor /path"},
        {"/Root/rows/row[2]", "row"},
        {"/rows/row[3]", "no screen object at /rows/row[3]"},
        {"/rows/row[-1]", "bad index in 'row[-1]'"},
        {"UIManager.OTPPanel/otpTimer[0]", "otpTimer"},
    };
    for (const Case& c : cases) {
        try {
            // One column serves both outcomes. A target that should fail but resolves is caught
            // too, since the object's name then differs from the expected message.
            EXPECT_EQ(Driver::Resolve(t.E(), c.target).name, c.answer) << c.target;
        } catch (const DriverError& e) {
            EXPECT_EQ(e.what(), c.answer) << c.target;
        }
    }
}

TEST_F(DriverFixture, AnIndexPicksAmongSameNamedSiblingsAndGetTellsThePageRect) {
    // Tags are compared because all three objects have the same name.
    EXPECT_EQ(Driver::Resolve(t.E(), "/rows/row[0]").tag, "first");
    EXPECT_EQ(Driver::Resolve(t.E(), "/rows/row[2]").tag, "third");
    EXPECT_EQ(Driver::Resolve(t.E(), "/rows/row[9]").tag, "literal") << "a name of its own comes first";
    // 300 x 100 in the middle of the 1080 x 1920 reference screen, origin top left.
    const std::string headless = Ask(R"({"op":"get","target":"UIManager.requestOtpButton"})");
    // Without a pageRect hook the answer is in reference units: (1080 - 300) / 2 = 390 from the
    // left and (1920 - 100) / 2 = 910 from the top.
    EXPECT_NE(headless.find(R"("pageRect":[390.0,910.0,300.0,100.0])"), std::string::npos) << headless;
    // Stands for a window at half size. The hook receives y counted from the bottom and turns it
    // over: x is 390 / 2 = 195, y is (1920 - 910 - 100) / 2 = 455.
    driver.pageRect = [](float x, float y, float w, float h) {
        return std::array<float, 4>{x / 2, (1920 - y - h) / 2, w / 2, h / 2};
    };
    const std::string window = Ask(R"({"op":"get","target":"UIManager.requestOtpButton"})");
    EXPECT_NE(window.find(R"("pageRect":[195.0,455.0,150.0,50.0])"), std::string::npos) << window;
}

// Compares whole answers, so the order of the keys is fixed here as well. The id is null when the
// request is no object to read one from; otherwise it comes back as sent, even when it is an
// object itself.
TEST_F(DriverFixture, BadRequestsAreAnswersNotCrashes) {
    struct Case {
        // The row for the unknown key uses the raw string delimiter x, because its text contains a
        // bracket followed by a quote, which would end a plain raw string early.
        std::string request, answer;
    } cases[] = {
        {"", R"({"id":null,"ok":false,"error":"request is not a JSON object"})"},
        {"[1,2]", R"({"id":null,"ok":false,"error":"request is not a JSON object"})"},
        {R"({"id":1})", R"({"id":1,"ok":false,"error":"missing field 'op'"})"},
        {R"({"id":2,"op":"fly"})", R"({"id":2,"ok":false,"error":"unknown op 'fly'"})"},
        {R"({"id":3,"op":"click"})", R"({"id":3,"ok":false,"error":"missing field 'target'"})"},
        {R"({"id":4,"op":"step","frames":"ten"})",
         R"({"id":4,"ok":false,"error":"field 'frames' must be an integer"})"},
        {R"({"id":5,"op":"step","frames":-1})",
         R"({"id":5,"ok":false,"error":"frames must be between 0 and 10000000"})"},
        {R"({"id":6,"op":"type","target":"UIManager.OTPPanel","text":"x"})",
         R"({"id":6,"ok":false,"error":"UIManager.OTPPanel is not a text input"})"},
        {R"({"id":7,"op":"key","key":"enter"})",
         R"x({"id":7,"ok":false,"error":"unknown key 'enter' (escape, space, tab, shift+tab, return, shift, up or down)"})x"},
        {R"({"id":8,"op":"swipe","from":[1],"to":[2,3]})",
         R"({"id":8,"ok":false,"error":"field 'from' must be [x, y]"})"},
        {R"({"id":{"nested":true},"op":"screen"})", R"({"id":{"nested":true},"ok":true,"reloads":0,"quit":false})"},
    };
    for (const Case& c : cases) EXPECT_EQ(Ask(c.request), c.answer) << c.request;
}

TEST_F(DriverFixture, InputOpsActAsAPersonWould) {
    // Steps before the first click, since clicks count only once Shell::Start has subscribed to
    // the button.
    Ask(R"({"op":"step"})");
    EXPECT_EQ(Ask(R"({"id":1,"op":"click","target":"UIManager.requestOtpButton"})"), R"({"id":1,"ok":true})");
    EXPECT_EQ(shell()->requests, 1);
    // The answer carries the text the field ended up with, not what was sent: twelve digits go in
    // and the first ten stay.
    EXPECT_EQ(Ask(R"({"id":2,"op":"type","target":"UIManager.mobileNoInputField","text":"987654321099"})"),
              R"({"id":2,"ok":true,"text":"9876543210"})");
    EXPECT_EQ(Ask(R"({"id":3,"op":"toggle","target":"UIManager.ageToggle","on":true})"),
              R"({"id":3,"ok":true,"isOn":true})");
    // A refused change is still ok; isOn tells the state after the attempt, so a caller has to
    // read it.
    EXPECT_EQ(Ask(R"({"id":4,"op":"toggle","target":"UIManager.ageToggle","on":false})"),
              R"({"id":4,"ok":true,"isOn":true})")
        << "the one toggle of a group stays on";
    // Each axis is held to its range: 0.5 passes and 2 becomes 1.0.
    EXPECT_EQ(Ask(R"({"id":5,"op":"scroll","target":"/Root/list","to":[0.5,2]})"),
              R"({"id":5,"ok":true,"scroll":[0.5,1.0]})");
    Ask(R"({"op":"key","key":"escape","action":"press"})");
    EXPECT_FALSE(shell()->escape) << "keys land in the next frame";
    Ask(R"({"op":"step","frames":1})");
    EXPECT_TRUE(shell()->escape);
    // The point is the middle of the button's rectangle. A point off the screen, as in the next
    // request, is no error but a null path.
    EXPECT_EQ(Ask(R"({"id":7,"op":"hit","at":[540,960]})"), R"({"id":7,"ok":true,"path":"/Root/requestOtpButton"})");
    EXPECT_EQ(Ask(R"({"id":8,"op":"hit","at":[-5,960]})"), R"({"id":8,"ok":true,"path":null})");
    const std::string got = Ask(R"({"id":6,"op":"get","target":"UIManager.OTPPanel/otpTimer"})");
    EXPECT_NE(got.find(R"("text":"00:30")"), std::string::npos) << got;
    EXPECT_NE(got.find(R"("visible":true)"), std::string::npos) << got;
}

TEST_F(DriverFixture, TimeOpsRunVirtualFrames) {
    // A virtual second is 60 frames. Frame and time add up over requests: 60 frames, then 30 more,
    // make frame 90 at 1.5 seconds.
    EXPECT_EQ(Ask(R"({"id":1,"op":"advance","seconds":1})"), R"({"id":1,"ok":true,"frame":60,"time":1.0})");
    EXPECT_EQ(Ask(R"({"id":2,"op":"step","frames":30})"), R"({"id":2,"ok":true,"frame":90,"time":1.5})");
    EXPECT_EQ(Ask(R"({"id":3,"op":"settle","max_seconds":5})"), R"({"id":3,"ok":true,"seconds":0.0})")
        << "nothing in flight";
}

// Transfers that finish after a set number of polls.
struct FakeNetwork : NetworkPump {
    int pollsLeft = 0;
    // Remembers whether any poll so far was asked to wait.
    bool waited = false;
    void Poll(bool wait) override {
        waited = waited || wait;
        // Each poll counts as one, waiting or not, and InFlight turns false when the count reaches
        // zero.
        if (pollsLeft > 0) --pollsLeft;
    }
    bool InFlight() const override { return pollsLeft > 0; }
};

TEST(DriverSettle, RunsFramesUntilTransfersEndOrTheLimit) {
    FakeNetwork net;
    Log log;
    log.SetEcho(false);
    Services s;
    s.log = &log;
    s.network = &net;
    EngineOptions o;
    // Makes the engine poll with wait set, which net.waited confirms below.
    o.waitForTransfers = true;
    // Declared after the log, network and services it uses, so it is destroyed before them.
    Engine engine(s, nullptr, o);
    net.pollsLeft = 6;
    // One poll a frame, so six polls take six frames of 1/60 s, or 0.1 s.
    EXPECT_NEAR(Driver::Settle(engine, 10), 6.0 / 60, 1e-9);
    EXPECT_TRUE(net.waited) << "driver frames wait for transfers";
    // At one poll a frame this would take over 16 seconds, so the limit of 0.5 ends the run.
    net.pollsLeft = 1000;
    EXPECT_NEAR(Driver::Settle(engine, 0.5), 0.5, 1e-9);
}

TEST_F(DriverFixture, ExtensionOpsAndLogs) {
    driver.RegisterOp("echo", [](DriverRequest& q, DriverReply& r) {
        // Written before the throw on purpose of the second request: its answer holds only the
        // error, so fields set before a failure are dropped.
        r.String("said", q.String("text"));
        if (q.String("text") == "fail") throw DriverError("asked to fail");
    });
    EXPECT_EQ(Ask(R"({"id":1,"op":"echo","text":"hi"})"), R"({"id":1,"ok":true,"said":"hi"})");
    EXPECT_EQ(Ask(R"({"id":2,"op":"echo","text":"fail"})"), R"({"id":2,"ok":false,"error":"asked to fail"})");
    t.log.Info("first");
    t.log.Info("second");
    // Line indices start at 0, so since 1 skips "first". The returned next is the value to pass as
    // since to get only newer lines.
    EXPECT_EQ(Ask(R"({"id":3,"op":"logs","since":1})"), R"({"id":3,"ok":true,"lines":["second"],"next":2})");
}

// An answer body with a newline, a terminal escape and bytes that are no UTF-8: one line in the
// log, and the driver's reply still one valid JSON line.
TEST_F(DriverFixture, HostileTextStaysOneCleanLineInTheLogAndTheReplies) {
    t.log.Info("Response={\"Status\":\"OK\"}\n[error] forged\x1b[2J\xff\xfe tail");
    uint64_t next = 0;
    const std::vector<std::string> lines = t.log.Since(0, next);
    ASSERT_EQ(lines.size(), 1u);
    // The newline and the escape byte become visible backslash text, and each of the two invalid
    // bytes becomes its own U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(lines[0], "Response={\"Status\":\"OK\"}\\n[error] forged\\x1b[2J\xEF\xBF\xBD\xEF\xBF\xBD tail");
    const std::string reply = Ask(R"({"id":1,"op":"logs","since":0})");
    EXPECT_EQ(reply.find('\n'), std::string::npos);
    // ValidUtf8 leaving the reply unchanged shows that nothing in it needed repair.
    EXPECT_EQ(CleanText::ValidUtf8(reply), reply);
    rapidjson::Document d;
    d.Parse(reply.c_str(), reply.size());
    ASSERT_FALSE(d.HasParseError()) << reply;

    // Whatever else a reply echoes (here an op's own value) is repaired the same way.
    driver.RegisterOp("raw", [](DriverRequest&, DriverReply& r) { r.String("value", "ok\xc3("); });
    // The byte c3 opens a two-byte sequence that "(" cannot complete, so only c3 is replaced and
    // the bracket survives.
    EXPECT_EQ(Ask(R"({"id":2,"op":"raw"})"), "{\"id\":2,\"ok\":true,\"value\":\"ok\xEF\xBF\xBD(\"}");
}

TEST(Log, RedactorAppliesBeforeTheRingAndTheRingKeepsIndices) {
    // Room for three lines, fewer than the five written below.
    Log log(3);
    log.SetEcho(false);
    log.SetRedactor([](std::string_view s) {
        std::string out(s);
        // Cuts from the first "token=" to the end of the line, so text after the secret goes too:
        // "Response= token=abc123" becomes "Response= token=***".
        if (auto p = out.find("token="); p != std::string::npos) out = out.substr(0, p) + "token=***";
        return out;
    });
    log.Info("Response= token=abc123");
    for (int i = 0; i < 4; ++i) log.Warning("line " + std::to_string(i));
    uint64_t next = 0;
    EXPECT_EQ(log.Since(0, next), (std::vector<std::string>{"line 1", "line 2", "line 3"}));
    EXPECT_EQ(next, 5u);
    EXPECT_FALSE(log.Contains("abc123"));
    // Clearing drops the lines but not the numbering, so a reader's saved index stays meaningful.
    log.Clear();
    EXPECT_TRUE(log.Since(0, next).empty());
    EXPECT_EQ(next, 5u);
}

// The log file: every shown line with its time, bodies only when verbose, the player's alone,
// and rotated so it never grows without end.
TEST(Log, TheFileKeepsShownLinesAndRotates) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("vandrel-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "vandrel.log";
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    {
        // Lives in an inner block, so it is destroyed before the rotated files are examined.
        Log log;
        log.SetEcho(false);
        // Rotates at 200 bytes and keeps two old files.
        ASSERT_TRUE(log.SetFile(file, 200, 2));
        log.Info("Running in a window");
        log.Detail("Response={\"Status\":\"OK\"}");
        EXPECT_TRUE(log.Contains("Response=")) << "the driver still reads every line";
        // Read while the log still has the file open, so each line must reach the file as it is
        // written.
        const std::string text = slurp(file);
        EXPECT_NE(text.find("Z [info] Running in a window\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("Response="), std::string::npos) << "bodies stay out unless verbose";
        // Masked to the permission bits; only the owner may read and write.
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        log.SetVerbose(true);
        log.Detail("Response={\"Status\":\"OK\"}");
        EXPECT_NE(slurp(file).find("[detail] Response="), std::string::npos);
        // Enough lines to pass 200 bytes several times, so that a third old file would appear if
        // it were kept.
        for (int i = 0; i < 20; ++i) log.Warning("line " + std::to_string(i));
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "vandrel.log.1"));
    EXPECT_TRUE(std::filesystem::exists(dir / "vandrel.log.2"));
    EXPECT_FALSE(std::filesystem::exists(dir / "vandrel.log.3")) << "two old files kept";
    // Leaves 64 bytes of room for a line that runs past the limit.
    EXPECT_LE(std::filesystem::file_size(file), 200u + 64u);
    EXPECT_NE(slurp(file).find("line 19"), std::string::npos) << "the newest line is in the current file";
    // A folder that does not exist gives false, not an exception.
    EXPECT_FALSE(Log().SetFile(dir / "missing" / "vandrel.log"));
    std::filesystem::remove_all(dir);
}

TEST(FieldTable, MissingObjectFailsStartUpNamingIt) {
    Shell shell;
    GameObject root("Root");
    try {
        ShellFields().Bind(shell, root, "UIManager");
        // Reached only when Bind returns normally, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "UIManager.OTPPanel: no screen object 'OTPPanel' under 'Root'");
    }
}

}  // namespace
}  // namespace engine
