// The renderer, input and audio in a real window under a private Xvfb, on a small screen of
// our own: what is drawn is read back from the frame.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Tween.h"
#include "engine/services/DisplayChoices.h"
#include "engine/services/Texture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Material.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
#include "frontend/Frontend.h"
#include "frontend/SdlAudio.h"
#include "frontend/SdlInput.h"
#include "frontend/SdlRenderer.h"
#include "frontend/SdlWindow.h"
#include "frontend/Theme.h"
#include "testkit/XvfbDisplay.h"

namespace frontend {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Checks the SDL frontend from the outside: a test builds a small tree of objects, changes it or
// sends events, steps the engine and compares the pixels that come back. One virtual display,
// started before the first test, serves the whole run. Open makes the frontend and then the engine
// on top of it, and TearDown takes them apart in the reverse order. Grab fills the buffer that At
// reads, so it has to run again after a change. Tree coordinates are units of a 1080 x 1920
// reference screen with y going up, while a frame's rows start at the top. The tests without the
// fixture cover the saved files and the sound classes on their own.
testkit::XvfbDisplay* gDisplay = nullptr;

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // SDL reads this variable when it opens audio, so it is set before any test makes a
        // Frontend or an SdlAudio. The last argument replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // As large as the reference screen, so the tests that open a 1080 x 1920 window, one pixel
        // to a reference unit, fit on it whole.
        gDisplay = new testkit::XvfbDisplay(1080, 1920);
        // A fatal failure in an environment's SetUp makes googletest skip the tests, so a display
        // that does not start is reported once, with its reason, and not by each test in turn.
        ASSERT_TRUE(gDisplay->Running()) << gDisplay->Error();
    }
    // Runs after the last test, when each fixture has already closed its window in its own
    // TearDown.
    void TearDown() override { delete gDisplay; }
};
// Registered while statics are initialised, so it is in place before the tests are run. Googletest
// takes ownership of the object and deletes it; nothing here may do so.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

// Without the variable the folder is looked for relative to the working directory, so the tests
// then depend on where they are started.
std::filesystem::path Assets() {
    const char* a = std::getenv("VANDREL_ASSETS");
    return a ? a : "assets";
}

// Runs tesseract through the shell and gathers what it prints, line breaks included and case
// unchanged. When it cannot run, the result is simply empty, and the caller's search for a word is
// what fails.
std::string Ocr(const std::filesystem::path& png) {
    // One thread keeps tesseract from taking every core beside other tests. The quotes hold a path
    // with spaces together, and its messages are dropped so that only recognised text is returned.
    const std::string cmd = "OMP_THREAD_LIMIT=1 tesseract '" + png.string() + "' stdout 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
        pclose(p);
    }
    return out;
}

// Counts key presses as a game object sees them, through engine::Input, so a test can tell a key
// that reached the game from one that a focused field took for itself.
struct KeyWatcher : engine::Behaviour {
    int escapes = 0;
    int spaces = 0;
    void Update() override {
        if (engine::Input::GetKeyDown(engine::Key::Escape)) ++escapes;
        if (engine::Input::GetKeyDown(engine::Key::Space)) ++spaces;
    }
};

// Adds a picture placed by its bottom left corner. Anchors and pivot all sit at the parent's
// bottom left, so x and y are plain distances from there. A child of a box at (60, 300) that is
// placed at (330, 80) therefore starts at (390, 380) on the reference screen. The pointer returned
// is only borrowed; the tests never delete it.
GameObject* Box(GameObject& parent, const std::string& name, float x, float y, float w, float h, Color c,
                std::string sprite = "") {
    GameObject* o = parent.CreateChild(name);
    // With both anchors on one point sizeDelta is the size itself; with anchors apart it would be
    // added to the stretch between them.
    o->rect.anchorMin = o->rect.anchorMax = {0, 0};
    o->rect.pivot = {0, 0};
    o->rect.anchoredPosition = {x, y};
    o->rect.sizeDelta = {w, h};
    auto* img = o->AddComponent<engine::Image>();
    img->color = c;
    img->sprite = std::move(sprite);
    return o;
}

// Places a label just as Box places a picture. It starts out white, so a test that measures lit
// pixels needs a darker ground behind it.
engine::Label* Text(GameObject& parent, const std::string& name, float x, float y, float w, float h,
                    const std::string& text, float size) {
    GameObject* o = parent.CreateChild(name);
    o->rect.anchorMin = o->rect.anchorMax = {0, 0};
    o->rect.pivot = {0, 0};
    o->rect.anchoredPosition = {x, y};
    o->rect.sizeDelta = {w, h};
    auto* l = o->AddComponent<engine::Label>();
    l->text = text;
    l->fontSize = size;
    l->color = Color{1, 1, 1, 1};
    return l;
}

class WindowTest : public ::testing::Test {
protected:
    // Opens a window, lets build fill the screen and runs two frames. Tests use the pointers their
    // build callback stored as soon as this returns, so the screen has to be complete by then. The
    // default 540 x 960 is half the reference size, which makes two reference units one pixel.
    void Open(std::function<void(engine::Screen&)> build, int width = 540, int height = 960,
              const std::string& renderDriver = "") {
        FrontendOptions options;
        options.window.width = width;
        options.window.height = height;
        // Steps should not be held back to the display's refresh rate.
        options.window.vsync = false;
        options.window.renderDriver = renderDriver;
        options.assets = Assets();
        std::string error;
        frontend_ = Frontend::Open(options, error);
        ASSERT_TRUE(frontend_) << error;
        engine::Services services;
        // The engine plays through the frontend's audio by this bare pointer, so the frontend has
        // to be opened first and has to outlive the engine.
        services.audio = &frontend_->Audio();
        engine_ =
            std::make_unique<engine::Engine>(services, [build](engine::Screen& s, engine::Services&) { build(s); });
        frontend_->Attach(*engine_);
        engine_->Step(2);
    }
    // The engine goes first because it still points at the frontend's audio. The members are
    // declared in the order that gives the same result if they are destroyed without this.
    void TearDown() override {
        engine_.reset();
        frontend_.reset();
    }

    // Draws the current screen and keeps the frame for At().
    void Grab() {
        // The pixels are read between Draw and Present because SDL leaves the back buffer
        // undefined once it has been presented.
        frontend_->Renderer().Draw(engine_->MainScreen());
        std::string error;
        ASSERT_TRUE(frontend_->Window().ReadPixels(pixels_, w_, h_, error)) << error;
        frontend_->Renderer().Present();
    }
    // The colour at a reference point of the last grabbed frame.
    Rgba At(float x, float y) const {
        // Turns a reference point into a pixel of the grabbed frame. In a 540 x 960 window, (150,
        // 150) becomes x 75 and a lower edge at 960 - 75 = 885, so row 884 is read.
        const Viewport v(w_, h_);
        const PixelRect p = v.ToPixels(x, y, 0, 0);
        // An edge at y belongs to the row above it, hence the - 1: a probe at a box's bottom edge
        // then reads the box and not what lies under it. The clamp keeps points on the rim inside
        // the buffer.
        const int px = std::clamp(static_cast<int>(p.x), 0, w_ - 1),
                  py = std::clamp(static_cast<int>(p.y) - 1, 0, h_ - 1);
        // The buffer holds four bytes a pixel, row after row from the top with no padding between
        // rows.
        const unsigned char* c =
            &pixels_[(static_cast<std::size_t>(py) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(px)) * 4];
        return Rgba{c[0], c[1], c[2], c[3]};
    }
    // Each channel is compared on its own and alpha is left out, so the alpha in an expected
    // colour has no effect. The default of 12 absorbs rounding and smoothing.
    static bool Near(Rgba a, Rgba b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // How many pixels of a reference rectangle differ between two frames.
    static int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        // Goes over the whole of both buffers, up to the shorter one. A pixel counts when its
        // three colour differences add up to more than 30: (100, 100, 100) against (110, 110, 110)
        // gives exactly 30 and does not count, and one step more on any channel does.
        int n = 0;
        for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
            n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
        }
        return n;
    }
    // Queues a left button event at a reference point, converted to window coordinates. SDL copies
    // the event into its queue, so nothing happens until the next Step takes it out.
    void Push(Uint32 type, Vec2 at) {
        int x = 0, y = 0;
        frontend_->Input()->ToWindow(at, x, y);
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(frontend_->Window().Window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // Press and release are queued together, with no frame between them, so the input side has to
    // keep both for the game to see a click.
    void Click(Vec2 at) {
        Push(SDL_MOUSEBUTTONDOWN, at);
        Push(SDL_MOUSEBUTTONUP, at);
    }
    // An SDL2 text event holds 32 bytes with the closing zero, so at most 31 bytes of the text are
    // sent and the rest is cut off. Longer input needs several calls.
    void PushText(const std::string& utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8.c_str(), sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    // Queues the key going down and up again, without modifiers.
    void PushKey(SDL_Keycode k) {
        for (Uint32 t : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = t;
            e.key.keysym.sym = k;
            SDL_PushEvent(&e);
        }
    }

    std::unique_ptr<Frontend> frontend_;
    std::unique_ptr<engine::Engine> engine_;
    // The last grabbed frame, w_ by h_ pixels. Grab overwrites it, so a test that compares two
    // frames has to copy the first one before it grabs the second.
    std::vector<unsigned char> pixels_;
    int w_ = 0, h_ = 0;
};

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kMagenta{1, 0, 1, 1};

// Puts the objects side by side on one screen, so that each probe point answers one question about
// order, activity, scale or clipping.
TEST_F(WindowTest, DrawsTheTreeInOrderClippedAndOnlyWhatIsActive) {
    GameObject* hidden = nullptr;
    GameObject* scaled = nullptr;
    engine::ScrollView* scroll = nullptr;
    Open([&](engine::Screen& s) {
        GameObject& root = s.Root();
        Box(root, "Back", 100, 100, 200, 200, kRed);
        Box(root, "Front", 200, 200, 200, 200, kBlue);
        hidden = Box(root, "Hidden", 600, 100, 200, 200, kGreen);
        hidden->SetActive(false);
        Box(root, "Off", 600, 400, 200, 200, kGreen)->GetComponent<engine::Image>()->SetEnabled(false);
        // A parent at half scale shrinks its child about the parent's pivot.
        scaled = Box(root, "Scaled", 600, 1500, 400, 400, Color{1, 1, 1, 0});
        scaled->rect.pivot = {0, 0};
        scaled->localScale = {0.5f, 0.5f, 1};
        // The child is laid out at 400 x 400 but drawn at half of that from the corner (600,
        // 1500), so it ends at (800, 1700). The probe at (650, 1550) lies inside, and the one at
        // (900, 1800) lies where it would reach without the scale.
        Box(*scaled, "Inner", 0, 0, 400, 400, kMagenta);
        // A viewport of 400 x 200 over a column of 10 rows of 100: only two rows show.
        GameObject* view = Box(root, "View", 100, 800, 400, 200, Color{0, 0, 0, 1});
        GameObject* content = view->CreateChild("Content");
        // Anchored along the viewport's top edge: the width follows the viewport and the 1000
        // units of height hang down from the top.
        content->rect.anchorMin = {0, 1};
        content->rect.anchorMax = {1, 1};
        content->rect.pivot = {0.5f, 1};
        content->rect.sizeDelta = {0, 1000};
        // Row i starts 100 * i below the top of the content and is 90 high. With the viewport from
        // 800 to 1000, row 0 covers 910 to 1000, row 1 covers 810 to 900, and row 2 would cover
        // 710 to 800. Even rows are magenta and odd rows green.
        for (int i = 0; i < 10; ++i) {
            GameObject* row = Box(*content, "Row" + std::to_string(i), 0, 0, 0, 90, i % 2 ? kGreen : kMagenta);
            row->rect.anchorMin = {0, 1};
            row->rect.anchorMax = {1, 1};
            row->rect.pivot = {0.5f, 1};
            row->rect.anchoredPosition = {0, -100.0f * static_cast<float>(i)};
        }
        scroll = view->AddComponent<engine::ScrollView>();
        scroll->content = content;
    });
    Grab();
    EXPECT_TRUE(Near(At(150, 150), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(250, 250), Rgba{0, 0, 255, 255})) << "the later sibling draws over the earlier";
    EXPECT_FALSE(Near(At(700, 200), Rgba{0, 255, 0, 255})) << "inactive objects draw nothing";
    EXPECT_FALSE(Near(At(700, 500), Rgba{0, 255, 0, 255})) << "a disabled image draws nothing";
    EXPECT_TRUE(Near(At(650, 1550), Rgba{255, 0, 255, 255}));
    EXPECT_FALSE(Near(At(900, 1800), Rgba{255, 0, 255, 255})) << "the half-scale child stops at half size";

    EXPECT_TRUE(Near(At(300, 950), Rgba{255, 0, 255, 255})) << "row 0 at the viewport's top";
    EXPECT_TRUE(Near(At(300, 850), Rgba{0, 255, 0, 255})) << "row 1 below it";
    EXPECT_FALSE(Near(At(300, 750), Rgba{255, 0, 255, 255})) << "row 2 lies outside the viewport: clipped";
    // Zero is the lower end of the list. The content is 1000 high in a viewport of 200, so it
    // moves up by 800 and rows 8 and 9 come to stand where rows 0 and 1 were.
    scroll->SetNormalizedPosition({0, 0});
    engine_->Step(1);
    Grab();
    EXPECT_TRUE(Near(At(300, 850), Rgba{0, 255, 0, 255})) << "the last row (9) at the bottom after scrolling";
    EXPECT_TRUE(Near(At(300, 950), Rgba{255, 0, 255, 255})) << "row 8 above it";

    hidden->SetActive(true);
    engine_->Step(1);
    Grab();
    EXPECT_TRUE(Near(At(700, 200), Rgba{0, 255, 0, 255}));
}

// The picture covers 240 to 840 across and 760 to 1160 up. The probes lie nearer to the corners
// than the centres of the four texels, at 390 and 690 across and 860 and 1060 up, so each shows
// one pure colour even when the scaler blends between texels.
TEST_F(WindowTest, RawPicturesAreScaledIntoTheirRectangle) {
    engine::RawImage* picture = nullptr;
    Open([&](engine::Screen& s) {
        GameObject* o = s.Root().CreateChild("Avatar");
        o->rect.anchorMin = o->rect.anchorMax = {0, 0};
        o->rect.pivot = {0, 0};
        o->rect.anchoredPosition = {240, 760};
        o->rect.sizeDelta = {600, 400};
        picture = o->AddComponent<engine::RawImage>();
        // Two by two: red, green over blue, white (first row at the top).
        auto t = std::make_shared<engine::Texture>();
        t->width = 2;
        t->height = 2;
        t->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        picture->texture = t;
    });
    Grab();
    EXPECT_TRUE(Near(At(300, 1100), Rgba{255, 0, 0, 255}, 40)) << "top left";
    EXPECT_TRUE(Near(At(780, 1100), Rgba{0, 255, 0, 255}, 40)) << "top right";
    EXPECT_TRUE(Near(At(300, 800), Rgba{0, 0, 255, 255}, 40)) << "bottom left";
    EXPECT_TRUE(Near(At(780, 800), Rgba{255, 255, 255, 255}, 40)) << "bottom right";
    // A new picture replaces the old one; a broken one (too few bytes) draws nothing.
    auto green = std::make_shared<engine::Texture>();
    // The renderer has to notice that the label on the same object now holds another texture and
    // must not go on drawing what it made from the first.
    green->width = green->height = 1;
    green->rgba = {0, 255, 0, 255};
    picture->texture = green;
    engine_->Step(1);
    Grab();
    EXPECT_TRUE(Near(At(300, 1100), Rgba{0, 255, 0, 255}, 40));
    auto broken = std::make_shared<engine::Texture>();
    // A 64 x 64 picture needs 16384 bytes and has 4. Drawing it anyway would read far past the
    // end, so it has to be left out.
    broken->width = broken->height = 64;
    broken->rgba = {255, 0, 0, 255};
    picture->texture = broken;
    engine_->Step(1);
    Grab();
    EXPECT_FALSE(Near(At(300, 1100), Rgba{255, 0, 0, 255}, 40));
}

TEST_F(WindowTest, LetterBoxesAnyWindowShape) {
    // The scale is the smaller of 900 / 1080 and 960 / 1920, which is 0.5. The screen is then 540
    // pixels wide in the middle, with a bar of 180 columns on either side.
    Open([](engine::Screen& s) { Box(s.Root(), "Full", 0, 0, 1080, 1920, kBlue); }, 900, 960);
    Grab();
    // The px helper below has this width written into it, so the test stops here if the window
    // came out differently.
    ASSERT_EQ(w_, 900);
    const Rgba bar = CurrentTheme().color.letterbox;
    // Reads by window pixel, counted from the top left, because At takes reference points and
    // those lie on the screen between the bars.
    auto px = [&](int x, int y) {
        const unsigned char* c = &pixels_[(static_cast<std::size_t>(y) * 900 + static_cast<std::size_t>(x)) * 4];
        return Rgba{c[0], c[1], c[2], 255};
    };
    EXPECT_TRUE(Near(px(5, 480), bar)) << "bars at the sides of a wide window";
    EXPECT_TRUE(Near(px(895, 480), bar));
    EXPECT_TRUE(Near(px(450, 480), Rgba{0, 0, 255, 255}));
    // A box far outside the reference screen never shows in the bars.
    SDL_SetWindowSize(frontend_->Window().Window(), 540, 1200);
    // The frontend takes in the new size during this step. At 540 x 1200 the scale stays 0.5, the
    // picture is 960 high, and the bars are now 120 rows above and below.
    engine_->Step(1);
    Grab();
    EXPECT_EQ(h_, 1200);
    EXPECT_TRUE(Near(At(540, 960), Rgba{0, 0, 255, 255}));
}

// Uses a window at full reference size, so that the letters have enough pixels to be recognised.
// The same label is then changed in place, and each later frame is compared with the one before.
TEST_F(WindowTest, LabelsAreReadableAndHindiIsShaped) {
    engine::Label* label = nullptr;
    std::shared_ptr<engine::Material> glow = std::make_shared<engine::Material>("Glow");
    Open(
        [&](engine::Screen& s) {
            Box(s.Root(), "Card", 40, 700, 1000, 500, Color{1, 1, 1, 1}, "popup");
            label = Text(s.Root(), "Prompt", 80, 800, 920, 300, "Enter your mobile number", 72);
            label->color = Color{0.1f, 0.12f, 0.25f, 1};
            label->material = glow;
        },
        1080, 1920);
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vandrel-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(frontend_->Screenshot(engine_->MainScreen(), dir / "en.png", error)) << error;
    const std::string words = Ocr(dir / "en.png");
    // The words are looked for one by one, so the place where the label breaks its line does not
    // matter.
    EXPECT_NE(words.find("mobile"), std::string::npos) << words;
    EXPECT_NE(words.find("number"), std::string::npos) << words;
    Grab();
    const std::vector<unsigned char> english = pixels_;

    // "Enter mobile number" in Hindi, with conjuncts.
    label->text =
        "\xe0\xa4\x85\xe0\xa4\xaa\xe0\xa4\xa8\xe0\xa4\xbe "
        "\xe0\xa4\xae\xe0\xa5\x8b\xe0\xa4\xac\xe0\xa4\xbe\xe0\xa4\x87\xe0\xa4\xb2 "
        "\xe0\xa4\xa8\xe0\xa4\x82\xe0\xa4\xac\xe0\xa4\xb0 \xe0\xa4\xa1\xe0\xa4\xbe\xe0\xa4\xb2\xe0\xa5\x87\xe0\xa4\x82";
    engine_->Step(1);
    Grab();
    const std::vector<unsigned char> hindi = pixels_;
    EXPECT_GT(Differing(english, hindi), 2000) << "the Hindi frame differs where the text does";

    // The underlay glow lights the paper around the letters only while dilated.
    glow->SetFloat("_UnderlayDilate", 1);
    glow->SetFloat("_UnderlaySoftness", 1);
    engine_->Step(1);
    Grab();
    EXPECT_GT(Differing(hindi, pixels_), 1000);
    // Only the dilation goes back to zero; the softness stays at 1. The frame still has to match
    // the one from before either was set, so softness alone may not draw anything.
    glow->SetFloat("_UnderlayDilate", 0);
    engine_->Step(1);
    Grab();
    EXPECT_EQ(Differing(hindi, pixels_), 0);
    std::filesystem::remove_all(dir);
}

// Compares one point on the button in its three states. The pointer goes straight into the
// engine's queue here, because the path through SDL has a test of its own.
TEST_F(WindowTest, ButtonsShowPressedAndDisabledLooks) {
    engine::Button* button = nullptr;
    Open([&](engine::Screen& s) {
        GameObject* b = Box(s.Root(), "Play", 240, 900, 600, 160, Color{1, 1, 1, 1}, "button");
        button = b->AddComponent<engine::Button>();
    });
    Grab();
    const Rgba up = At(540, 990);
    engine::Input::QueuePointerDown({540, 980});
    engine_->Step(1);
    Grab();
    const Rgba down = At(540, 990);
    // Narrower than the usual tolerance, so that even a slight tint counts as a different look.
    EXPECT_FALSE(Near(up, down, 6)) << "a held press shows the pressed look";
    engine::Input::QueuePointerUp({540, 980});
    // Released and disabled before the same step, so the next frame shows the disabled look and
    // not a press still being held.
    button->interactable = false;
    engine_->Step(1);
    Grab();
    const Rgba off = At(540, 990);
    EXPECT_FALSE(Near(up, off, 6));
    // Grey means the channels lie close together: the largest less the smallest has to stay under
    // 50. A colour such as (120, 130, 150) has a spread of 30 and passes.
    EXPECT_LT(std::max({off.r, off.g, off.b}) - std::min({off.r, off.g, off.b}), 50) << "disabled is grey";
}

TEST_F(WindowTest, SdlEventsClickFocusTypeAndPressKeys) {
    engine::InputField* field = nullptr;
    KeyWatcher* keys = nullptr;
    int clicks = 0;
    std::string ended;
    Open([&](engine::Screen& s) {
        GameObject* f = Box(s.Root(), "Mobile", 140, 1200, 800, 140, Color{1, 1, 1, 1}, "input");
        field = f->AddComponent<engine::InputField>();
        field->characterLimit = 10;
        field->onEndEdit += [&](const std::string& t) { ended = t; };
        Text(*f, "Text", 20, 0, 760, 140, "", 56)->alignment = engine::TextAlignment::Left;
        GameObject* b = Box(s.Root(), "Send", 240, 900, 600, 160, Color{1, 1, 1, 1}, "button");
        b->AddComponent<engine::Button>()->onClick += [&] { ++clicks; };
        keys = s.Root().AddComponent<KeyWatcher>();
    });
    // Press the field and type at once: the keys wait until the press has moved the focus.
    Click({540, 1270});
    // Queued in the same batch as the click, before the field has the focus. If text were
    // delivered at once, these two digits would be lost.
    PushText("98");
    engine_->Step(4);
    EXPECT_TRUE(field->Focused());
    EXPECT_EQ(field->Text(), "98");
    PushText("765432101");  // 11 digits in all: the limit keeps 10
    PushText("\x01");       // a control character is not text
    engine_->Step(2);
    EXPECT_EQ(field->Text(), "9876543210");
    // Takes off the last of the ten digits, the 0, and so also shows that the eleventh was never
    // kept.
    PushKey(SDLK_BACKSPACE);
    engine_->Step(2);
    EXPECT_EQ(field->Text(), "987654321");
    PushKey(SDLK_SPACE);  // in a field a space is text, not the game's key
    engine_->Step(2);
    EXPECT_EQ(keys->spaces, 0);

    Click({540, 980});
    engine_->Step(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(field->Focused());
    EXPECT_EQ(ended, "987654321") << "leaving the field ends its edit";
    // With no field in focus both keys belong to the game. The space count was 0 until now, so the
    // 1 expected below comes from this press alone.
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_SPACE);
    engine_->Step(3);
    EXPECT_EQ(keys->escapes, 1);
    EXPECT_EQ(keys->spaces, 1);

    // The first finger is the pointer as well; a second one is ignored while it is down.
    auto finger = [&](Uint32 type, SDL_FingerID id, Vec2 at) {
        // SDL gives touches as fractions of the window and not in pixels. In the 540 x 960 window,
        // (540, 980) becomes pixel (270, 470) and is sent as 0.5 and about 0.49.
        const Viewport v = frontend_->Window().InputViewport();
        const PixelRect p = v.ToPixels(at.x, at.y, 0, 0);
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / static_cast<float>(v.PixelWidth());
        e.tfinger.y = p.y / static_cast<float>(v.PixelHeight());
        SDL_PushEvent(&e);
    };
    // The second finger comes down and goes up on the field while the first is held on the button.
    // If it were followed too, the field would gain the focus or the first finger's tap would be
    // broken off.
    finger(SDL_FINGERDOWN, 1, {540, 980});
    finger(SDL_FINGERDOWN, 2, {540, 1270});
    finger(SDL_FINGERUP, 2, {540, 1270});
    finger(SDL_FINGERUP, 1, {540, 980});
    engine_->Step(3);
    EXPECT_EQ(clicks, 2) << "a tap is a click";
    EXPECT_FALSE(field->Focused()) << "the second finger pressed nothing";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine_->Step(2);
    EXPECT_TRUE(engine_->QuitRequested()) << "closing the window quits";
}

// F11 and Alt+Enter fill the screen and give the window back, as SDL events reach them, and the
// place the window had is what is remembered.
TEST_F(WindowTest, F11AndAltEnterToggleFullscreenAndThePlaceIsKept) {
    Open([](engine::Screen&) {}, 450, 800);
    SdlWindow& window = frontend_->Window();
    const WindowPlace before = window.Place();
    EXPECT_EQ(before.width, 450);
    EXPECT_FALSE(before.fullscreen);
    // Sends a key down and up with the given modifiers and then steps. The one event can be reused
    // because SDL has copied it into its queue by the time its type is changed.
    auto press = [&](SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        engine_->Step(2);
    };
    press(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(window.Fullscreen());
    const WindowPlace full = window.Place();
    EXPECT_TRUE(full.fullscreen);
    EXPECT_EQ(full.width, 450) << "the size to come back to, not the screen's";
    // The window is fullscreen from the F11 above, so this proves both that the second shortcut
    // works and that either one undoes the other.
    press(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(window.Fullscreen());
    press(SDLK_RETURN, KMOD_NONE);  // Return alone is the game's
    EXPECT_FALSE(window.Fullscreen());
}

// A place is either read back whole or not at all: a missing file, a missing field, a wrong type
// or a number out of range gives no place, rather than one with corrected values.
TEST(WindowPlace, SavedPlacesComeBackAndBrokenFilesAreNone) {
    const auto dir = std::filesystem::temp_directory_path() / ("vandrel-place-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "window.json";
    EXPECT_FALSE(WindowPlace::Load(file)) << "no file yet";
    // A negative coordinate is legal, since a window can stand partly off the screen or on a
    // monitor above or to the left of the main one.
    WindowPlace place{120, -30, 540, 960, true};
    ASSERT_TRUE(place.Save(file));
    const auto back = WindowPlace::Load(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 120);
    EXPECT_EQ(back->y, -30);
    EXPECT_EQ(back->width, 540);
    EXPECT_EQ(back->height, 960);
    EXPECT_TRUE(back->fullscreen);
    // In turn: nothing, cut-off JSON, a list in place of an object, no height, a string for a
    // number, a width too small, a height too large, and an x too far away.
    for (const char* broken :
         {"", "{", "[]", R"({"x":1,"y":2,"width":540})", R"({"x":"1","y":2,"width":540,"height":960})",
          R"({"x":1,"y":2,"width":10,"height":960})", R"({"x":1,"y":2,"width":540,"height":99999})",
          R"({"x":9999999,"y":2,"width":540,"height":960})"}) {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before Load opens it. Opening it also empties the file of the case before.
        std::ofstream(file) << broken;
        EXPECT_FALSE(WindowPlace::Load(file)) << broken;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(WindowTest, APanelLeavingItsIdleStateGrowsAndFadesIn) {
    engine::Animator* animator = nullptr;
    Open([&](engine::Screen& s) {
        // The popup itself is fully transparent, so the probes see only its white body, which
        // fills the same rectangle and follows the popup's scale and fade.
        GameObject* popup = Box(s.Root(), "Popup", 340, 760, 400, 400, Color{1, 1, 1, 0});
        Box(*popup, "Body", 0, 0, 400, 400, Color{1, 1, 1, 1});
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->defaultState = "Idle";
        controller->states.resize(2);
        controller->states[0].name = "Idle";
        controller->states[1].name = "Shown";
        // Each entry reads as the state left, the trigger, and the state entered.
        controller->transitions = {{"Idle", "On", "Shown"}, {"Shown", "Off", "Idle"}};
        animator = popup->AddComponent<engine::Animator>();
        animator->controller = controller;
    });
    const Rgba white{255, 255, 255, 255};
    Grab();
    EXPECT_TRUE(Near(At(350, 770), white)) << "idle: drawn as laid out";
    animator->SetTrigger("On");
    // One frame into the entrance. The probe at (350, 770) is 10 units in from the corner at (340,
    // 760), so any shrinking about the middle uncovers it. The middle at (540, 960) stays covered
    // and shows the fade instead.
    engine_->Step(1);
    Grab();
    EXPECT_FALSE(Near(At(350, 770), white)) << "entering: smaller than its rectangle";
    EXPECT_FALSE(Near(At(540, 960), white)) << "and still fading in";
    // Just past the end of the entrance, so that rounding in the clock cannot leave it a frame
    // short.
    engine_->Advance(SdlRenderer::kEntranceSeconds + 0.05);
    Grab();
    EXPECT_TRUE(Near(At(350, 770), white)) << "landed";
    // Back to idle and out again with one frame for each trigger. The second showing has to start
    // from the beginning and not count as already landed.
    animator->SetTrigger("Off");
    engine_->Step(1);
    animator->SetTrigger("On");
    engine_->Step(1);
    Grab();
    EXPECT_FALSE(Near(At(350, 770), white)) << "every showing enters again";
}

// Drawing a panel at a size for the first time and drawing it again take different paths in the
// renderer, and the two results have to agree.
TEST_F(WindowTest, ASlicedPanelKeptAtItsSizeLooksAsDrawnFresh) {
    GameObject* panel = nullptr;
    Open([&](engine::Screen& s) {
        for (const char* sprite : {"panel", "row", "input"}) {
            panel = Box(s.Root(), sprite, 100, 100, 10, 10, Color{0.4f, 0.7f, 0.9f, 1}, sprite);
            panel->SetActive(false);
        }
    });
    for (const char* sprite : {"panel", "row", "input"}) {
        for (GameObject* o : {engine_->MainScreen().Root().Find("panel"), engine_->MainScreen().Root().Find("row"),
                              engine_->MainScreen().Root().Find("input")}) {
            // All three panels stand on the same spot, so only the one being tested may be active.
            o->SetActive(o->name == sprite);
        }
        GameObject* o = engine_->MainScreen().Root().Find(sprite);
        for (Vec2 size : {Vec2{700, 500}, Vec2{300, 90}}) {
            o->rect.sizeDelta = size;
            Grab();  // the first time at this size: drawn slice by slice
            const std::vector<unsigned char> fresh = pixels_;
            Grab();  // then from the texture kept for it
            // Edges may land a pixel apart (whole pixels against fractional ones), no more.
            const int perimeter = static_cast<int>(size.x + size.y);  // in pixels of this half-size window
            // In this half-size window the outline of a panel is 2 * (width + height) / 2 pixels
            // long, so 700 x 500 allows fewer than 1200 differing pixels. That covers a shifted
            // edge but not a changed inside.
            EXPECT_LT(Differing(fresh, pixels_), perimeter) << sprite << " at " << size.x << "x" << size.y;
            // The tint multiplies the sprite: 0.4, 0.7 and 0.9 of 255 are about 102, 178 and 230.
            // The wide tolerance leaves room for the sprite's own shading.
            EXPECT_TRUE(Near(At(100 + size.x / 2, 100 + size.y / 2), Rgba{102, 178, 230, 255}, 40))
                << sprite << ": tinted";
        }
    }
}

TEST_F(WindowTest, AStillScreenIsNotDrawnAgainAndAnyChangeIs) {
    GameObject* box = nullptr;
    engine::Label* label = nullptr;
    Open([&](engine::Screen& s) {
        box = Box(s.Root(), "Box", 100, 100, 300, 300, kRed);
        label = Text(s.Root(), "Label", 100, 600, 800, 120, "Still", 60);
    });
    // Runs one frame and says whether the renderer painted in it, so every call also uses up a
    // frame.
    auto drawn = [&] {
        engine_->Step(1);
        return frontend_->Renderer().LastStats().drawn;
    };
    engine_->Step(2);
    EXPECT_FALSE(drawn()) << "nothing changed";

    // Run in this order, each on top of the last. Each change therefore has to differ from what is
    // there already, and "shown" works only because "hidden" came before it.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"text", [&] { label->text = "Moved"; }},
        {"colour", [&] { box->GetComponent<engine::Image>()->color = kBlue; }},
        {"sprite", [&] { box->GetComponent<engine::Image>()->sprite = "row"; }},
        {"position",
         [&] {
             box->rect.anchoredPosition = {120, 100};
         }},
        {"scale",
         [&] {
             box->localScale = {0.5f, 0.5f, 1};
         }},
        {"hidden", [&] { box->SetActive(false); }},
        {"shown", [&] { box->SetActive(true); }},
        {"fill", [&] { box->GetComponent<engine::Image>()->fillAmount = 0.5f; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(drawn()) << what;
        EXPECT_FALSE(drawn()) << what << ": drawn once, then still";
    }

    // A slide keeps the full frame rate until it lands.
    engine::Tweens::AnchorPos(box->rect, Vec2{600, 100}, 0.5f);
    int frames = 0;
    // Adds one for each frame that was painted. All 30 fall within the half-second slide, so a
    // single skipped frame makes the sum too small.
    for (int i = 0; i < 30; ++i) frames += drawn();
    EXPECT_EQ(frames, 30);
    engine_->Step(5);
    EXPECT_FALSE(drawn()) << "landed";

    // The window shown again must be painted again, though the screen did not change.
    SDL_Event e{};
    // This event carries no change to the tree, so comparing the tree with the last frame is not
    // enough to make the renderer paint.
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(frontend_->Window().Window());
    SDL_PushEvent(&e);
    engine_->Step(1);
    EXPECT_TRUE(drawn()) << "exposed";
}

// A frame drawn only where it changed leaves on the screen exactly what drawing it whole does:
// under and over the change, across stretched pictures, sliced panels, text and a clipped list.
TEST_F(WindowTest, APartialRedrawLeavesThePixelsOfAWholeOne) {
    // Kept so that the changes below can each touch one object after the first frames have been
    // drawn.
    GameObject *button = nullptr, *veil = nullptr, *picture = nullptr, *row = nullptr, *coin = nullptr;
    engine::Label* score = nullptr;
    engine::ScrollView* list = nullptr;
    Open(
        [&](engine::Screen& s) {
            GameObject* panel = Box(s.Root(), "Panel", 60, 300, 960, 1300, Color{0.3f, 0.5f, 0.8f, 1}, "panel");
            Text(*panel, "Title", 40, 1150, 880, 100, "Pick your numbers", 56);
            button = Box(*panel, "Play", 330, 80, 300, 140, Color{1, 1, 1, 1}, "button");
            Text(*button, "Label", 0, 0, 300, 140, "Play", 60);
            score = Text(*panel, "Score", 40, 950, 400, 90, "1000", 60);
            coin = Box(*panel, "Coin", 460, 950, 90, 90, Color{1, 1, 1, 1}, "coin");
            picture = s.Root().CreateChild("Picture");
            picture->rect.anchorMin = picture->rect.anchorMax = {0, 0};
            picture->rect.pivot = {0, 0};
            picture->rect.anchoredPosition = {600, 900};
            picture->rect.sizeDelta = {333, 217};
            auto t = std::make_shared<engine::Texture>();
            t->width = 3;
            t->height = 2;
            // One texel is half transparent. Painting it again without first restoring what is
            // underneath would blend it twice and give other pixels than a whole redraw.
            t->rgba = {255, 0,   0, 255, 0, 255, 0,   255, 0,  0,  255, 255,
                       255, 255, 0, 255, 0, 255, 255, 128, 90, 90, 90,  255};
            picture->AddComponent<engine::RawImage>()->texture = t;
            GameObject* view = Box(*panel, "List", 40, 300, 880, 500, Color{0.1f, 0.1f, 0.2f, 1});
            GameObject* content = view->CreateChild("Content");
            content->rect.anchorMin = {0, 1};
            content->rect.anchorMax = {1, 1};
            content->rect.pivot = {0.5f, 1};
            content->rect.sizeDelta = {0, 1300};
            for (int i = 0; i < 10; ++i) {
                GameObject* r = Box(*content, "Row" + std::to_string(i), 20, 1300 - 130.0f * (i + 1), 840, 117,
                                    Color{0.2f, 0.7f, 0.4f, 1}, "row");
                r->rect.anchorMin = r->rect.anchorMax = {0, 0};
                Text(*r, "Name", 20, 0, 600, 117, "Player " + std::to_string(i), 44);
                // Row 3 spans 780 to 897 in the content, while the viewport at first shows 800 to
                // 1300. The clip cuts off its lower 20 units, so tinting it also tests a changed
                // area that runs past the edge of the list.
                if (i == 3) row = r;
            }
            list = view->AddComponent<engine::ScrollView>();
            list->content = content;
            // Added last and so drawn on top. It covers 250 to 830 across and 250 to 510 up, which
            // takes in most of the button at 390 to 690 and 380 to 520. When the button changes,
            // the veil has to be blended over it again.
            veil = Box(s.Root(), "Veil", 250, 250, 580, 260, Color{0, 0, 0, 0.35f});
        },
        540, 960, "software");
    // The pixels are compared exactly below, so the test insists on the renderer it asked for and
    // does not go on with another that may round differently.
    ASSERT_EQ(frontend_->Window().RendererName(), "software");
    engine_->Step(4);  // sliced panels composed at their sizes

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"pulse under a veil",
         [&] {
             button->localScale = {1.05f, 1.05f, 1};
         }},
        {"pulse back",
         [&] {
             button->localScale = {1, 1, 1};
         }},
        {"text", [&] { score->text = "1250"; }},
        {"translucent colour",
         [&] {
             veil->GetComponent<engine::Image>()->color = Color{0.5f, 0, 0, 0.5f};
         }},
        {"stretched sprite moved",
         [&] {
             // Fractions put the edges between pixels. The area to redraw has to reach out to
             // whole pixels on both the old and the new place, or a rim of the old picture stays
             // behind.
             coin->rect.anchoredPosition = {470.3f, 951.7f};
         }},
        {"picture moved half over the panel",
         [&] {
             picture->rect.anchoredPosition = {587.5f, 930.25f};
         }},
        {"row tinted inside the clip",
         [&] {
             row->GetComponent<engine::Image>()->color = Color{0.9f, 0.6f, 0.1f, 1};
         }},
        {"list scrolled",
         [&] {
             list->SetNormalizedPosition({0, 0.37f});
         }},
        {"gone", [&] { veil->SetActive(false); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        engine_->Step(1);
        // Copied before Grab, which draws again and would leave its own figures in place of this
        // step's.
        const auto stats = frontend_->Renderer().LastStats();
        ASSERT_TRUE(stats.drawn) << what;
        std::string error;
        std::vector<unsigned char> partial;
        int w = 0, h = 0;
        ASSERT_TRUE(frontend_->Window().ReadPixels(partial, w, h, error)) << error;
        // Draws the same unchanged tree once more as a whole, to give the frame that the partial
        // one is measured against.
        Grab();
        ASSERT_EQ(partial.size(), pixels_.size());
        int differing = 0;
        // Every byte counts here, alpha included and with no tolerance, unlike in Differing.
        for (std::size_t i = 0; i < partial.size(); ++i) differing += partial[i] != pixels_[i];
        EXPECT_EQ(differing, 0) << what << (stats.partial ? " (drawn in part)" : " (drawn whole)");
        // Scrolling moves everything in the large list at once, so it is free to be drawn whole;
        // only its pixels are checked.
        if (std::string(what) != "list scrolled") {
            EXPECT_TRUE(stats.partial) << what;
            // Less than a quarter of the frame: at 540 x 960 that is fewer than 129600 of 518400
            // pixels.
            EXPECT_LT(stats.drawnPixels * 4, static_cast<long long>(w) * h) << what << ": a small change costs little";
        }
    }

    // The whole frame, whatever changed, when drawing in part is off.
    frontend_->Renderer().SetPartialRedraw(false);
    // The same change was drawn in part in the loop above, so only the switch can account for a
    // different outcome.
    button->localScale = {1.05f, 1.05f, 1};
    engine_->Step(1);
    EXPECT_FALSE(frontend_->Renderer().LastStats().partial);
}

// Text grows by the player's step only where its box has room, and never past its box; high
// contrast recolours what was coloured from the normal palette, and both come back at a new start.
TEST_F(WindowTest, TheLookGrowsTextWithinItsBoxAndHighContrastRecolours) {
    engine::Label* word = nullptr;
    Open(
        [&](engine::Screen& s) {
            Box(s.Root(), "Ground", 0, 0, 1080, 1920, ToColor(CurrentTheme().color.surface));
            Text(s.Root(), "Roomy", 40, 1400, 1000, 300, "Hello", 60);
            // Just tall enough for one line at its own size.
            Text(s.Root(), "Tight", 40, 1000, 1000, 84, "Hello", 60);
            Text(s.Root(), "Muted", 40, 600, 1000, 300, "Hello", 60)->color =
                ToColor(CurrentTheme().color.textSecondary);
            // A word with room for two lines but only just for itself across.
            word = Text(s.Root(), "Word", 40, 200, 1000, 300, "Account", 60);
        },
        1080, 1920);
    // The rows of a reference rectangle with any light pixel in them: the text's height.
    const auto inkRows = [&](float x, float y, float w, float h) {
        // Counts the rows of the frame that have a lit pixel. The bounds are clamped to the frame,
        // since the rectangle may round to just outside it.
        const PixelRect p = Viewport(w_, h_).ToPixels(x, y, w, h);
        int rows = 0;
        for (int py = std::max(0, static_cast<int>(p.y)); py < std::min(h_, static_cast<int>(p.y + p.h)); ++py) {
            for (int px = std::max(0, static_cast<int>(p.x)); px < std::min(w_, static_cast<int>(p.x + p.w)); ++px) {
                const unsigned char* c = &pixels_[(static_cast<std::size_t>(py) * w_ + px) * 4];
                // All three channels have to be over 150, which leaves out a tinted ground and the
                // dim rim of smoothed letters.
                if (c[0] > 150 && c[1] > 150 && c[2] > 150) {
                    ++rows;
                    // One lit pixel is enough for a row, so the count measures height and not the
                    // amount of ink.
                    break;
                }
            }
        }
        return rows;
    };
    Grab();
    const int roomy = inkRows(40, 1400, 1000, 300), tight = inkRows(40, 1000, 1000, 84);
    const int wordRows = inkRows(40, 200, 1000, 300);
    // Starts reversed, at the far right and the far left, so that the first lit pixel sets both.
    int inkLeft = w_, inkRight = 0;
    {
        const PixelRect p = Viewport(w_, h_).ToPixels(40, 200, 1000, 300);
        for (int py = static_cast<int>(p.y); py < static_cast<int>(p.y + p.h); ++py)
            for (int px = static_cast<int>(p.x); px < static_cast<int>(p.x + p.w); ++px)
                if (pixels_[(static_cast<std::size_t>(py) * w_ + px) * 4] > 150) {
                    inkLeft = std::min(inkLeft, px);
                    inkRight = std::max(inkRight, px);
                }
    }
    // Makes the box a tenth wider than the word as drawn, converted from pixels to reference
    // units: 200 pixels of ink in a 1080-pixel window give 220 units. At 1.3 times the size the
    // word would need 260 and would no longer fit, while the box's height still has room to spare.
    word->gameObject->rect.sizeDelta.x = (inkRight - inkLeft + 1) * 1080.0f / w_ * 1.1f;
    // Guards the ratios below, which would mean nothing if no text had been drawn.
    ASSERT_GT(roomy, 20);
    // The ordinary surface must not be black already, or the high contrast check further down
    // could pass without any change.
    EXPECT_FALSE(Near(At(60, 60), Rgba{0, 0, 0, 255}));

    // Step 2 is the largest and false leaves the palette alone, so only the size of the text can
    // change.
    frontend_->Display().SetLook({2, false});
    engine_->Step(1);
    Grab();
    // The largest step is 1.3 times the normal size. The allowance of 8 percent covers rounding of
    // letter heights to whole pixels.
    EXPECT_NEAR(inkRows(40, 1400, 1000, 300), roomy * 1.3, roomy * 0.08) << "the largest step where there is room";
    EXPECT_EQ(inkRows(40, 1000, 1000, 84), tight) << "a full box keeps its text's size";
    // The box is only 1.1 times as wide as the word, so the word has to stop short of the full 1.3
    // that the roomy label reaches.
    EXPECT_LT(inkRows(40, 200, 1000, 300), wordRows * 1.25) << "a word is never cut to grow";

    frontend_->Display().SetLook({2, true});
    engine_->Step(1);
    Grab();
    EXPECT_TRUE(Near(At(60, 60), Rgba{0, 0, 0, 255})) << "the surface is black in high contrast";
    // This label took the palette's secondary colour, which has to become light enough in high
    // contrast to count as lit.
    EXPECT_GT(inkRows(40, 600, 1000, 300), 20);
    // Back to the starting look. The row count must be exactly what it was, so nothing of the
    // larger size may linger.
    frontend_->Display().SetLook({0, false});
    engine_->Step(1);
    Grab();
    EXPECT_EQ(inkRows(40, 1400, 1000, 300), roomy);
}

// A figure too wide for its box is drawn smaller on its one line, never cut in two.
TEST_F(WindowTest, AFigureShrinksToItsBoxInsteadOfWrapping) {
    engine::Label* figure = nullptr;
    Open(
        [&](engine::Screen& s) {
            Box(s.Root(), "Ground", 0, 0, 1080, 1920, Color{0, 0, 0, 1});
            figure = Text(s.Root(), "Figure", 400, 900, 150, 200, "5,00,000", 60);
            figure->shrinkToFit = true;
        },
        1080, 1920);
    // Also tried at the largest text step, because growing the text must not undo the fit to the
    // box.
    for (int step : {0, 2}) {
        SCOPED_TRACE(step);
        frontend_->Display().SetLook({step, false});
        engine_->Step(1);
        Grab();
        const PixelRect box = Viewport(w_, h_).ToPixels(400, 900, 150, 200);
        // Reaches 100 units past the box on both sides, so that ink spilling out is seen and not
        // merely left unmeasured.
        const PixelRect around = Viewport(w_, h_).ToPixels(300, 900, 350, 200);
        int rows = 0, left = w_, right = 0;
        for (int py = static_cast<int>(around.y); py < static_cast<int>(around.y + around.h); ++py) {
            bool ink = false;
            for (int px = static_cast<int>(around.x); px < static_cast<int>(around.x + around.w); ++px) {
                if (pixels_[(static_cast<std::size_t>(py) * w_ + px) * 4] > 150) {
                    ink = true;
                    left = std::min(left, px);
                    right = std::max(right, px);
                }
            }
            rows += ink;
        }
        EXPECT_GT(rows, 5);
        // The limit is the font size in pixels, 60 in this window. Digits are lower than their
        // font size, so one line stays under it.
        EXPECT_LT(rows, 60 * w_ / 1080) << "one line";
        EXPECT_GE(left, static_cast<int>(box.x) - 1);
        EXPECT_LE(right, static_cast<int>(box.x + box.w) + 1) << "within its box";
    }
}

TEST(DisplayChoices, TheLookIsKeptInItsFileAndABrokenFileIsTheDefault) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vandrel-look-" + std::to_string(getpid()));
    // Clears what an earlier run may have left, so that the first look is really the default. The
    // folder is not made again here: SetLook has to create it, and the writes further down rely on
    // that.
    std::filesystem::remove_all(dir);
    const auto file = dir / "display.json";
    {
        engine::DisplayChoices choices(file);
        EXPECT_EQ(choices.Look(), engine::DisplayLook{});
        choices.SetLook({7, true});
        EXPECT_EQ(choices.Look(), (engine::DisplayLook{2, true})) << "clamped to the largest step";
    }
    // A new object has only the file to go by, so this shows that the clamped value was stored
    // along with the flag.
    EXPECT_EQ(engine::DisplayChoices(file).Look(), (engine::DisplayLook{2, true}));
    // In turn: nothing, cut-off JSON, a list, fields of the wrong type, and a step below zero.
    for (const char* broken : {"", "{", "[1]", R"({"textSize":"2","highContrast":1})", R"({"textSize":-4})"}) {
        std::ofstream(file) << broken;
        EXPECT_EQ(engine::DisplayChoices(file).Look(), engine::DisplayLook{}) << broken;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(WindowTest, ScreenshotIsTheFrameAsPng) {
    Open([](engine::Screen& s) {
        Box(s.Root(), "Coin", 340, 760, 400, 400, Color{1, 1, 1, 1}, "coin");
        Box(s.Root(), "Spinner", 440, 300, 200, 200, Color{1, 1, 1, 1}, "spinner");
    });
    const std::filesystem::path png =
        std::filesystem::temp_directory_path() / ("vandrel-shot-" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(frontend_->Screenshot(engine_->MainScreen(), png, error)) << error;
    // Read back through SDL_image, so the file has to be a picture that a decoder accepts and not
    // just be there. Its size is the window's, not the reference screen's.
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    SDL_FreeSurface(s);
    // The spinner turns with the clock, so two moments give two frames.
    Grab();
    const auto before = pixels_;
    // Moves the clock by a fifth of a second with no change to the tree, so only the spinner's own
    // turning can make the frames differ.
    engine_->Advance(0.2);
    Grab();
    EXPECT_GT(Differing(before, pixels_), 100);
    // A folder that does not exist has to give false and a message naming the path, rather than a
    // silent loss of the picture.
    EXPECT_FALSE(frontend_->Screenshot(engine_->MainScreen(), "/no/such/dir/x.png", error));
    EXPECT_NE(error.find("/no/such/dir/x.png"), std::string::npos);
    std::filesystem::remove(png);
}

TEST(SdlAudio, PlaysEffectsAndMusicAndRecordsThem) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio(Assets() / "sounds");
    ASSERT_TRUE(audio.Mixer().HasDevice()) << audio.Mixer().Problem();
    engine::AudioSource click;
    click.clip = {"commonClickSound", 0.05f};
    audio.Play(click);
    engine::AudioSource music;
    music.clip = {"gameMusic", 8.6f};
    music.loop = true;
    audio.Play(music);
    // Only the click is listed although two sources were played: the looping one is recorded
    // apart, as the music.
    EXPECT_EQ(audio.Recorder().Sounds(), std::vector<std::string>{"commonClickSound"});
    EXPECT_EQ(audio.Recorder().Music().clip, "gameMusic");
    // Both sources are declared after the audio and so are destroyed before it. It is told to
    // forget them while they still exist.
    audio.Forget(music);
    audio.Forget(click);
}

TEST(SdlAudio, NoDeviceIsSilenceNotFailure) {
    // Has to be set before the SdlAudio below is made. The inner block ends that object's life
    // before the variable is put back for later tests.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlAudio audio(Assets() / "sounds");
        EXPECT_FALSE(audio.Mixer().HasDevice());
        EXPECT_FALSE(audio.Mixer().Problem().empty());
        engine::AudioSource s;
        s.clip = {"winSound", 1.8f};
        // Every call on a source has to get through without a device, since the game makes the
        // same calls whether or not there is sound.
        audio.Play(s);
        audio.Pause(s);
        audio.Resume(s);
        audio.Stop(s);
        audio.Forget(s);
        EXPECT_EQ(audio.Recorder().Sounds().size(), 1u) << "what played is still recorded";
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SdlMixer, EveryEffectHasAClipAndALength) {
    const char* effects[] = {"commonClickSound",
                             "touchpadClickSound",
                             "gameTypeClickSound",
                             "winSound",
                             "loseSound",
                             "lose2Sound",
                             "wheelTick",
                             "timesUp",
                             "quizOn",
                             "wrongOption",
                             "rightOption",
                             "backClickSound",
                             "crackersSound",
                             "zoopSound",
                             "dashboardSound",
                             "fallAndHitSound",
                             "keepDistanceSound",
                             "gameMusic"};
    // The lengths are read from the folder without a mixer, so they are checked separately from
    // the file names the mixer finds.
    const auto lengths = SdlMixer::ReadLengths(Assets() / "sounds");
    SdlMixer mixer(Assets() / "sounds");
    for (const char* e : effects) {
        SCOPED_TRACE(e);
        EXPECT_FALSE(mixer.FileOf(e).empty());
        // Stops here when the length is missing, as at() below would otherwise throw and hide
        // which clip was at fault.
        ASSERT_TRUE(lengths.count(e));
        EXPECT_GT(lengths.at(e), 0.0f);
        EXPECT_LT(lengths.at(e), 20.0f);
    }
    EXPECT_TRUE(mixer.FileOf("../fonts/NotoSans-Regular").empty()) << "a clip name never leaves the folder";
    // A name without a file gives an empty path, which the caller has to be ready for.
    EXPECT_TRUE(mixer.FileOf("noSuchClip").empty());
}

}  // namespace
}  // namespace frontend
