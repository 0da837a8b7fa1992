/*
 * Tests the crop view and the picture picker on panels built in a running engine, with frames
 * stepped by hand. The tests follow one pattern: Build() the panels, Show() one with a callback
 * that stores the answer, step frames, press buttons, then look at the panel and the answer. The
 * fixtures build on each other: the first has just the panels, the next puts a chooser script on
 * PATH and cuts off the session bus, and the last starts a private bus with a portal on it.
 * Environment variables belong to the whole process, so the desktop fixtures put back PATH,
 * DISPLAY and the bus address when they end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Input.h"
#include "engine/services/Png.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
#include "profile/CropView.h"
#include "profile/PictureFolderPicker.h"
#include "screens/PicturePanels.h"
#include "testkit/ChildProcess.h"
#include "testkit/ScreenFixture.h"

namespace {

// Every byte is 255, so the picture is opaque white and a corner that the crop made transparent
// can be told by its alpha.
std::shared_ptr<engine::Texture> Picture(int width, int height) {
    auto t = std::make_shared<engine::Texture>();
    t->width = width;
    t->height = height;
    t->rgba.assign(static_cast<std::size_t>(width * height * 4), 255);
    return t;
}

class PicturePanelsTest : public testkit::ScreenFixture {
protected:
    void Build() {
        // panels is filled inside the screen's builder, so a test has to call Build() before it
        // touches them.
        Start([this](engine::Screen& screen) {
            engine::GameObject* root = screen.Root().CreateChild("profilePanels");
            root->rect.Stretch();
            panels = screens::BuildPicturePanels(screen, root);
        });
    }

    // A press, a move and a release on the real input queue, one frame each.
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        // The press gets a frame of its own, so the drag has its starting point before the pointer
        // moves.
        engine::Input::QueuePointerDown(from);
        engine->Step(1);
        engine::Input::QueuePointerMove(to);
        engine->Step(1);
        engine::Input::QueuePointerUp(to);
        engine->Step(1);
    }

    // Screen coordinates, as the input queue is given; read from the layout at the time of the
    // call.
    engine::Vec2 AreaCentre() { return panels.cropView->gameObject->rect.ScreenRect().Center(); }

    screens::PicturePanels panels;
};

TEST_F(PicturePanelsTest, TheCropViewFillsTheSelectionMovesByDragAndZoomsByWheel) {
    Build();
    engine::CropResult got;
    int answers = 0;
    engine::CropOptions options;  // oval 1:1 with auto zoom
    options.ovalSelection = true;
    ASSERT_TRUE(panels.cropView->Show(Picture(1000, 500), options, [&](const engine::CropResult& r) {
        got = r;
        ++answers;
    }));
    engine->Step(1);
    EXPECT_TRUE(panels.cropView->gameObject->Parent()->ActiveSelf());
    // The refused call must also leave the first crop alone, whose callback is still the one that
    // answers below.
    EXPECT_FALSE(panels.cropView->Show(Picture(10, 10), options, [](const engine::CropResult&) {}))
        << "one crop at a time";
    // Auto zoom: the 800-unit selection is filled by the picture's 500-pixel height.
    EXPECT_FLOAT_EQ(panels.cropView->Scale(), 800.0f / 500.0f);
    // At 1.6 units to a pixel the 800 units show 500 pixels. The picture starts centred, so x is
    // (1000 - 500) / 2 = 250.
    EXPECT_EQ(panels.cropView->Selection(), (engine::PixelRect{250, 0, 500, 500}));

    // Dragging the picture right shows more of its left side; it stops at the edge.
    Drag(AreaCentre(), AreaCentre() + engine::Vec2{160, 0});
    // 160 units at 1.6 are 100 pixels, so x goes from 250 to 150.
    EXPECT_EQ(panels.cropView->Selection(), (engine::PixelRect{150, 0, 500, 500}));
    Drag(AreaCentre(), AreaCentre() + engine::Vec2{2000, 300});
    // 2000 units would be 1250 pixels, but only 150 are left on that side. The 300 upwards change
    // nothing, since the full height is already selected.
    EXPECT_EQ(panels.cropView->Selection(), (engine::PixelRect{0, 0, 500, 500}));

    // Zooming in by the wheel narrows the selection; zooming out never goes below filling it.
    engine::Input::QueueScroll(engine::Vec2{0, 2});
    engine->Step(1);
    EXPECT_GT(panels.cropView->Scale(), 800.0f / 500.0f);
    EXPECT_LT(panels.cropView->Selection().width, 500);
    for (int i = 0; i < 5; ++i) panels.cropView->zoomOutButton->Click();
    EXPECT_FLOAT_EQ(panels.cropView->Scale(), 800.0f / 500.0f);

    panels.cropView->doneButton->Click();
    // The assertions stop the test here if no picture came, before the pointer to it is used.
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(got.success);
    EXPECT_EQ(got.cropped->width, 500);
    EXPECT_EQ(got.cropped->height, 500);
    // Index 3 is the alpha of the first pixel, a corner of the square that the oval doesn't reach.
    EXPECT_EQ(got.cropped->rgba[3], 0) << "outside the oval is transparent";
    EXPECT_FALSE(panels.cropView->IsOpen());
    // The view counts as closed right after the click, while its parent is looked at one frame
    // later.
    engine->Step(1);
    EXPECT_FALSE(panels.cropView->gameObject->Parent()->ActiveSelf());
}

// Runs the same view without oval and auto zoom. The range of 1.5 to 2 excludes the square
// pictures' own ratio, so the view has to choose a shape itself.
TEST_F(PicturePanelsTest, TheCropViewsRectangleTakesTheAspectRangeAndCancelAnswersNoPicture) {
    Build();
    engine::CropOptions options;
    options.ovalSelection = false;
    options.autoZoom = false;
    options.minAspectRatio = 1.5f;
    options.maxAspectRatio = 2.0f;
    engine::CropResult got;
    panels.cropView->Show(Picture(600, 600), options, [&](const engine::CropResult& r) { got = r; });
    engine->Step(1);
    EXPECT_TRUE(panels.cropView->rectFrame->ActiveSelf());
    EXPECT_FALSE(panels.cropView->ovalFrame->ActiveSelf());
    // The picture's ratio of 1 lies below the range, so the frame is expected at the nearer end,
    // 1.5.
    EXPECT_FLOAT_EQ(panels.cropView->rectFrame->rect.sizeDelta.x / panels.cropView->rectFrame->rect.sizeDelta.y, 1.5f);
    panels.cropView->doneButton->Click();
    ASSERT_TRUE(got.success);
    const float aspect = static_cast<float>(got.cropped->width) / static_cast<float>(got.cropped->height);
    EXPECT_GE(aspect, 1.5f);
    EXPECT_LE(aspect, 2.0f);
    EXPECT_EQ(got.cropped->rgba[3], 255) << "a rectangle keeps its corners";

    panels.cropView->Show(Picture(40, 40), options, [&](const engine::CropResult& r) { got = r; });
    engine->Step(1);
    panels.cropView->cancelButton->Click();
    // got still holds the success of the first crop, so false here proves that Cancel did answer.
    EXPECT_FALSE(got.success);
    EXPECT_EQ(got.cropped, nullptr);
}

// A folder without pictures says so under its folders, where it reads as the end of the list.
TEST_F(PicturePanelsTest, NoPicturesIsSaidBelowTheFoldersNeverOverThem) {
    Build();
    setenv("VANDREL_FILE_CHOOSER", "none", 1);
    const auto folder = dataDir / "Pictures";
    // As many folders as a home folder has: more than the list shows at once.
    for (const char* name : {"Camera", "Desktop", "Documents", "Downloads", "Holiday", "Music", "Projects",
                             "Screenshots", "Videos", "Wallpapers", "Work"}) {
        std::filesystem::create_directories(folder / name);
    }
    std::filesystem::create_directories(dataDir / "Empty");
    // The content is no real picture; being listed depends on the name. It lies one level down and
    // must not count for the outer folder.
    std::ofstream(folder / "Work" / "a.png") << "x";
    // Three situations: folders but no pictures, nothing at all, and one picture, which is the
    // case without a notice.
    const struct {
        std::filesystem::path folder;
        std::size_t rows;
        bool notice;
    } cases[] = {{folder, 11, true}, {dataDir / "Empty", 0, true}, {folder / "Work", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        panels.picker->startFolder = c.folder;
        ASSERT_TRUE(panels.picker->Show("Select Image", 1024, [](std::optional<std::string>) {}));
        engine->Step(1);
        ASSERT_EQ(panels.picker->Rows().size(), c.rows);
        EXPECT_EQ(panels.picker->emptyNotice->ActiveInHierarchy(), c.notice);
        const engine::Rect notice = panels.picker->emptyNotice->rect.ScreenRect();
        for (engine::GameObject* row : panels.picker->Rows()) {
            // A hidden notice has no position worth comparing.
            if (!c.notice) break;
            // y points up, so the notice is below a row when its top is under the row's bottom.
            // The half unit allows for rounding.
            EXPECT_LT(notice.max.y, row->rect.ScreenRect().min.y + 0.5f) << "the notice lies below " << row->name;
        }
        // The empty folder is left out because it has no rows to scroll past. In the normalized
        // position below, a y of 0 is the bottom of the list and 1 its top.
        if (c.notice && c.rows > 0) {
            // The list scrolls down to it.
            panels.picker->pickerList->GetComponent<engine::ScrollView>()->SetNormalizedPosition({0, 0});
            engine->Step(1);
            EXPECT_TRUE(panels.picker->pickerList->rect.ScreenRect().Contains(
                panels.picker->emptyNotice->rect.ScreenRect().Center()));
        }
        // Closes the picker, so that Show() in the next round is accepted.
        panels.picker->pickerCancelButton->Click();
        engine->Step(1);
    }
}

// Thumbnails come from the loader's thread, first for the rows in and near the view, and a
// folder left before they land never gets the old folder's pictures.
TEST_F(PicturePanelsTest, ThumbnailsLoadForTheRowsInViewAndStayWithTheirFolder) {
    Build();
    setenv("VANDREL_FILE_CHOOSER", "none", 1);
    const auto folder = dataDir / "Photos";
    std::filesystem::create_directories(folder / "Other");
    // Writes a real PNG in one flat colour. The red value tells the folders apart later: 10 for
    // the forty pictures, 200 for the one in Other.
    const auto write = [](const std::filesystem::path& file, int width, int height, std::uint8_t red) {
        engine::Texture t;
        t.width = width;
        t.height = height;
        t.rgba.assign(static_cast<std::size_t>(width * height * 4), 255);
        for (std::size_t i = 0; i < t.rgba.size(); i += 4) t.rgba[i] = red;
        const auto png = engine::Png::Encode(t);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    };
    // Forty pictures: the list's view shows ten rows, the loader reaches one view further.
    for (int i = 0; i < 40; ++i) {
        char name[16];
        // The leading zero keeps the names in number order. With the folder Other as row 0, p00 is
        // row 1, p05 row 6 and p39 row 40.
        std::snprintf(name, sizeof name, "p%02d.png", i);
        // The first picture is much larger than a thumbnail, so the scaling can be checked on it.
        write(folder / name, i == 0 ? 1600 : 120, i == 0 ? 1200 : 80, 10);
    }
    // Replaces a good picture by text, so the name still gets it listed but decoding has to fail.
    std::ofstream(folder / "p05.png", std::ios::trunc) << "not a picture";
    write(folder / "Other" / "only.png", 64, 64, 200);
    panels.picker->startFolder = folder;
    ASSERT_TRUE(panels.picker->Show("Select Image", 1024, [](std::optional<std::string>) {}));
    // Steps frames while the loader's thread works, then one more for the last results to show. It
    // gives up after 1000 rounds of at least 5 ms and answers false, so a stuck loader fails the
    // test instead of hanging it.
    const auto loaded = [this] {
        for (int i = 0; i < 1000 && panels.picker->ThumbnailsLoading() > 0; ++i) {
            engine->Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        engine->Step(1);
        return panels.picker->ThumbnailsLoading() == 0;
    };
    // The picker gets a frame to ask for its thumbnails; without it the count could still be 0 and
    // the wait would end too early.
    engine->Step(1);
    ASSERT_TRUE(loaded());
    const auto& rows = panels.picker->Rows();
    // One folder and forty files; the broken one has a row as well.
    ASSERT_EQ(rows.size(), 41u);
    const auto thumbnail = [&](std::size_t row) { return rows[row]->FindDescendant("thumbnail"); };
    const auto shown = [&](std::size_t row) { return thumbnail(row)->ActiveSelf(); };
    EXPECT_TRUE(shown(1)) << "the large picture, made small";
    const auto& big = thumbnail(1)->GetComponent<engine::RawImage>()->texture;
    ASSERT_NE(big, nullptr);
    // 1600 x 1200 made to fit a width of 96 keeps its shape: 1200 * 96 / 1600 = 72.
    EXPECT_EQ(big->width, 96);
    EXPECT_EQ(big->height, 72);
    EXPECT_FALSE(shown(6)) << "a file that is no picture keeps its icon";
    EXPECT_TRUE(rows[6]->FindDescendant("icon")->ActiveSelf());
    EXPECT_TRUE(shown(20));
    EXPECT_FALSE(shown(40)) << "rows far below the view wait until a scroll brings them near";
    // 39 is the number of files that can be decoded, forty less the broken one, so fewer means
    // that some are still waiting.
    EXPECT_LT(panels.picker->ThumbnailsShown(), 39u);

    auto* scroll = panels.picker->pickerList->GetComponent<engine::ScrollView>();
    scroll->SetNormalizedPosition({0, 0});
    engine->Step(1);
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(shown(40));
    // The thumbnails from the top still count after the scroll; together with those at the bottom
    // they make up all 39.
    EXPECT_EQ(panels.picker->ThumbnailsShown(), 39u);

    // Into another folder while the first one's are on their way: only its own picture shows.
    scroll->SetNormalizedPosition({0, 1});
    // Opening the folder anew and stepping one frame starts its loading again; the click on row 0
    // then leaves for Other with no wait in between.
    panels.picker->Open(folder);
    engine->Step(1);
    panels.picker->Rows()[0]->GetComponent<engine::Button>()->Click();
    engine->Step(1);
    ASSERT_TRUE(loaded());
    ASSERT_EQ(panels.picker->Rows().size(), 1u);
    engine::GameObject* only = panels.picker->Rows()[0]->FindDescendant("thumbnail");
    ASSERT_TRUE(only->ActiveSelf());
    EXPECT_EQ(only->GetComponent<engine::RawImage>()->source, "only.png");
    // A late picture from the first folder would have a red of 10 here.
    EXPECT_EQ(only->GetComponent<engine::RawImage>()->texture->rgba[0], 200);
}

// Covers the listing itself: which entries appear, in what order, how folders are entered and
// left, and what the callback gets for a pick and for Cancel.
TEST_F(PicturePanelsTest, ThePickerListsFoldersThenPicturesAndAnswersThePickedPath) {
    Build();
    const auto folder = dataDir / "Pictures";
    std::filesystem::create_directories(folder / "Holiday");
    // A folder with a leading dot, which must not be listed, just as notes.txt below must not.
    std::filesystem::create_directories(folder / ".cache");
    for (const char* name : {"b.JPG", "a.png", "notes.txt", "c.jpeg"}) std::ofstream(folder / name) << "x";
    std::ofstream(folder / "Holiday" / "beach.png") << "x";
    panels.picker->startFolder = folder;
    setenv("VANDREL_FILE_CHOOSER", "none", 1);  // the screen's own picker, whatever the machine has

    // "unset" marks that no answer has come yet, which an empty optional couldn't do, since that
    // is the answer to Cancel.
    std::optional<std::string> picked = "unset";
    ASSERT_TRUE(panels.picker->Show("Select Image", 1024, [&](std::optional<std::string> p) { picked = p; }));
    engine->Step(1);
    EXPECT_EQ(panels.picker->pickerTitleText->text, "Select Image");
    // Folders come first with a slash at the end, then the pictures by name. The ending counts in
    // capitals too, as b.JPG shows.
    EXPECT_EQ(panels.picker->Entries(), (std::vector<std::string>{"Holiday/", "a.png", "b.JPG", "c.jpeg"}));
    EXPECT_FALSE(panels.picker->emptyNotice->ActiveSelf());

    // Into the folder, then the picture there.
    engine::GameObject* holiday = panels.picker->Rows()[0];
    holiday->GetComponent<engine::Button>()->Click();
    engine->Step(1);
    EXPECT_EQ(panels.picker->Entries(), std::vector<std::string>{"beach.png"});
    panels.picker->upButton->Click();
    engine->Step(1);
    EXPECT_EQ(panels.picker->Folder(), folder);
    // Going back up has listed the folder anew, so the rows are fetched again: 0 is Holiday and 1
    // is a.png.
    panels.picker->Rows()[1]->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(std::filesystem::path(*picked).filename(), "a.png");
    EXPECT_FALSE(panels.picker->IsOpen());
    engine->Step(1);
    EXPECT_FALSE(panels.picker->pickerView->ActiveSelf());

    // Cancel answers nothing picked.
    panels.picker->startFolder = folder / "Holiday";
    panels.picker->Show("Select Image", 1024, [&](std::optional<std::string> p) { picked = p; });
    engine->Step(1);
    panels.picker->pickerCancelButton->Click();
    // picked held the path of a.png until now, so being empty proves that Cancel answered.
    EXPECT_FALSE(picked.has_value());
}

// A stand-in for the desktop's chooser on PATH: it answers after a while, or is closed.
class DesktopChooserTest : public PicturePanelsTest {
protected:
    void SetUp() override {
        PicturePanelsTest::SetUp();
        bin = dataDir / "bin";
        std::filesystem::create_directories(bin);
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        const char* display = std::getenv("DISPLAY");
        savedDisplay = display ? display : "";
        // Our folder goes in front, so the script is found before an installed program of the same
        // name. The rest of PATH stays, because the script needs the shell's usual tools.
        setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
        // Names a display even on a machine without one; the script never opens a window on it.
        setenv("DISPLAY", ":0", 1);
        // Other tests in this process may have left "none" there, which would keep the desktop's
        // chooser from being asked.
        unsetenv("VANDREL_FILE_CHOOSER");
        // No session bus, so a desktop's own portal is never asked from a test.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        savedBus = bus ? bus : "";
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dataDir / "no-bus").string()).c_str(), 1);
    }
    void TearDown() override {
        // An empty saved value stands for a variable that wasn't set, so it is removed and not set
        // to nothing.
        if (savedBus.empty())
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
        setenv("PATH", savedPath.c_str(), 1);
        if (savedDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        PicturePanelsTest::TearDown();
    }
    // Writes the given shell lines as an executable called zenity; a second call replaces the
    // first script. The stream is a temporary, so the file is closed before anyone runs it, as
    // Linux refuses to start a program that is still open for writing.
    void Chooser(const std::string& body) {
        const auto script = bin / "zenity";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // Frames until the picker answers; the frame loop must not wait for the chooser.
    int FramesUntilAnswered(const std::optional<std::string>& picked) {
        // The callback changes picked during a step, and the loop ends once it is no longer
        // "unset", so the caller has to set that first. After five seconds it returns anyway, and
        // the caller's check of picked then fails.
        int frames = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (picked == std::optional<std::string>("unset") && std::chrono::steady_clock::now() < until) {
            engine->Step(1);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }
    std::filesystem::path bin;
    std::string savedPath;
    std::string savedDisplay;
    std::string savedBus;
};

TEST_F(DesktopChooserTest, TheDesktopsChooserIsUsedWhereThereIsOneWithoutHoldingTheFrames) {
    Build();
    // The script notes its arguments in a file beside itself, waits 0.3 seconds and prints a path,
    // as a user taking a moment to choose would cause.
    Chooser("echo \"$@\" > \"$(dirname \"$0\")/args\"; sleep 0.3; echo /home/me/Pictures/cat.jpg");
    std::optional<std::string> picked = "unset";
    ASSERT_TRUE(panels.picker->Show("Select Image", 1024, [&](std::optional<std::string> p) { picked = p; }));
    EXPECT_FALSE(panels.picker->pickerView->ActiveSelf()) << "the desktop's chooser instead of the screen's";
    // With pauses of 2 ms many frames fit into 0.3 seconds. Were a step to wait for the script,
    // the answer would be there after one or two.
    EXPECT_GT(FramesUntilAnswered(picked), 5);
    EXPECT_EQ(picked, std::optional<std::string>("/home/me/Pictures/cat.jpg"));
    std::ifstream args(bin / "args");
    std::string line;
    std::getline(args, line);
    EXPECT_NE(line.find("--title=Select Image"), std::string::npos) << line;
    EXPECT_NE(line.find("*.png *.jpg *.jpeg"), std::string::npos) << line;

    // Closed without a choice.
    Chooser("exit 1");
    // Without this reset the wait below would return at once, with the first path still in picked.
    picked = "unset";
    panels.picker->Show("Select Image", 1024, [&](std::optional<std::string> p) { picked = p; });
    FramesUntilAnswered(picked);
    EXPECT_EQ(picked, std::nullopt);
}

// The desktop portal on a private session bus: a stand-in that answers as the file chooser
// portal does, told what to answer through a file.
class DesktopPortalTest : public DesktopChooserTest {
protected:
    void SetUp() override {
        // The base fixture saves the real bus address and sets a dead one. The private bus
        // replaces that further down, so the order matters, and the base's TearDown restores the
        // saved one.
        DesktopChooserTest::SetUp();
        // The daemon prints its address on standard output, where ReadLine picks it up. Without
        // forking it stays our child, so that Terminate() reaches it.
        bus = std::make_unique<testkit::ChildProcess>(
            "/usr/bin/dbus-daemon", std::vector<std::string>{"--session", "--nofork", "--print-address=1"},
            dataDir / "bus.err");
        const auto address = bus->ReadLine(10);
        ASSERT_TRUE(address.has_value());
        setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
        mode = dataDir / "portal-mode";
        // Gives the mode file a content before a portal could read it.
        Answer("cancel");
    }
    void TearDown() override {
        // Neither ends with its input: both are stopped.
        for (auto* child : {portal.get(), bus.get()})
            if (child != nullptr) child->Terminate();
        portal.reset();
        bus.reset();
        DesktopChooserTest::TearDown();
    }
    void StartPortal() {
        portal = std::make_unique<testkit::ChildProcess>(
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fake_file_portal").string(),
            std::vector<std::string>{mode.string()}, dataDir / "portal.err");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A started process is not yet on the bus, so this polls for up to ten seconds. Running
        // out of time is not reported here; the caller checks PortalRuns() itself.
        while (!DesktopFileChooser::PortalRuns() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The file is written anew and closed at once, so the portal's next call reads just this line.
    void Answer(const std::string& what) { std::ofstream(mode) << what << "\n"; }
    // One whole round with the picker. It returns the path, or nothing for a cancelled choice;
    // "unset" coming back means that no answer arrived in time.
    std::optional<std::string> Pick() {
        std::optional<std::string> picked = "unset";
        EXPECT_TRUE(panels.picker->Show("Select Image", 1024, [&](std::optional<std::string> p) { picked = p; }));
        FramesUntilAnswered(picked);
        return picked;
    }
    std::unique_ptr<testkit::ChildProcess> bus, portal;
    std::filesystem::path mode;
};

TEST_F(DesktopPortalTest, ThePortalComesFirstThenTheChooserProgramThenOurOwnList) {
    Build();
    Chooser("echo /home/me/Pictures/from-zenity.png");
    // A bus without a portal: the chooser program.
    EXPECT_EQ(DesktopFileChooser::Find(), std::vector<std::string>{"zenity"});
    EXPECT_EQ(Pick(), std::optional<std::string>("/home/me/Pictures/from-zenity.png"));

    StartPortal();
    ASSERT_TRUE(DesktopFileChooser::PortalRuns());
    EXPECT_EQ(DesktopFileChooser::Find(), (std::vector<std::string>{"portal", "zenity"}));
    Answer("pick /home/me/Pictures/cat 1.jpg");
    EXPECT_EQ(Pick(), std::optional<std::string>("/home/me/Pictures/cat 1.jpg")) << "a file: URI read back to its path";
    EXPECT_FALSE(panels.picker->pickerView->ActiveSelf());
    std::ifstream title(mode.string() + ".title");
    std::string asked;
    std::getline(title, asked);
    EXPECT_EQ(asked, "Select Image");

    Answer("cancel");
    EXPECT_EQ(Pick(), std::nullopt) << "closed is nothing picked, not a reason to ask another chooser";

    // A portal that cannot show a chooser hands over to the program, and without one to our list.
    Answer("fail");
    // The same Show() goes on to the script after the portal's error, and the callback gets just
    // the script's path.
    EXPECT_EQ(Pick(), std::optional<std::string>("/home/me/Pictures/from-zenity.png"));
    // The portal is still set to fail, so with the script gone both desktop choosers are out.
    std::filesystem::remove(bin / "zenity");
    std::optional<std::string> picked = "unset";
    panels.picker->Show("Select Image", 1024, [&](std::optional<std::string> p) { picked = p; });
    // The portal's failure arrives while frames run, so the list doesn't open at once; the loop
    // allows 200 frames with 5 ms between them.
    for (int i = 0; i < 200 && !panels.picker->pickerView->ActiveSelf(); ++i) {
        engine->Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(panels.picker->pickerView->ActiveSelf()) << "the screen's own list after all";
    // The list is open and waits for the user, so the failed choosers must not have answered in
    // its place.
    EXPECT_EQ(picked, std::optional<std::string>("unset"));
}

}  // namespace
