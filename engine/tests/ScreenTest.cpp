/*
 * Pins down how a screen treats its objects: when the lifecycle calls run, when a destroyed object
 * really goes, what a template copy shares with its source, how the tree is searched and
 * reparented, and in which order one frame does its work. The tests build a small tree by hand or
 * through a builder, advance whole frames on the virtual clock and compare the result with an
 * exact expectation. Where order matters, components append strings to one list owned by the test,
 * which has to outlive the screen because teardown still writes to it.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/NetworkPump.h"
#include "engine/tests/TestScreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

using test::TestScreen;

struct Recorder : Behaviour {
    // Declaring a copy constructor suppresses the implicit default one, so both are spelled out. A
    // copy keeps the same list pointer and id, which is how a recorder cloned from a template
    // reports into the test's list.
    Recorder() = default;
    Recorder(const Recorder&) = default;
    VANDREL_CLONEABLE(Recorder)
    std::vector<std::string>* out = nullptr;
    std::string id;
    void Say(const char* what) {
        if (out) out->push_back(id + "." + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
    void OnApplicationQuit() override { Say("Quit"); }
};

using Lines = std::vector<std::string>;

TEST(Screen, LifecycleRunsInTheDocumentedOrder) {
    Lines lines;
    auto build = [&lines](Screen& s, Services&) {
        for (const char* id : {"a", "b"}) {
            auto* r = s.Root().CreateChild(id)->AddComponent<Recorder>();
            // The fields are filled in after AddComponent returns, yet Awake is still recorded:
            // nothing wakes while the builder runs, so there is time to set them.
            r->out = &lines;
            r->id = id;
        }
        GameObject* hidden = s.Root().CreateChild("hidden");
        // Switched off before the component is added, so h misses the first wake-up and gets its
        // Awake on first activation.
        hidden->SetActive(false);
        auto* h = hidden->AddComponent<Recorder>();
        h->out = &lines;
        h->id = "h";
    };
    auto t = std::make_unique<TestScreen>(build);
    EXPECT_EQ(lines, (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}))
        << "woken after the builder, no frame yet";
    lines.clear();
    t->Step(1);
    EXPECT_EQ(lines, (Lines{"a.Start", "b.Start", "a.Update", "b.Update"}));
    lines.clear();
    GameObject* hidden = t->Root().Find("hidden");
    hidden->SetActive(true);
    EXPECT_EQ(lines, (Lines{"h.Awake", "h.OnEnable"}));
    lines.clear();
    // a has already started, so it gets OnDisable and drops out of Update, while h, activated
    // since the last frame, gets its Start before that frame's updates.
    t->Root().Find("a")->SetActive(false);
    t->Step(1);
    EXPECT_EQ(lines, (Lines{"a.OnDisable", "h.Start", "b.Update", "h.Update"}));
    lines.clear();
    // Destruction waits for the end of the frame: b still has its Update with h, then OnDisable
    // comes before OnDestroy.
    t->S().Destroy(t->Root().Find("b"));
    t->Step(1);
    EXPECT_EQ(lines, (Lines{"b.Update", "h.Update", "b.OnDisable", "b.OnDestroy"}));
    lines.clear();
    // Quit goes to h alone, because a is inactive and b is gone. a was disabled earlier, so it is
    // destroyed without a second OnDisable; h is still enabled and gets both.
    t.reset();
    EXPECT_EQ(lines, (Lines{"h.Quit", "a.OnDestroy", "h.OnDisable", "h.OnDestroy"}));
}

TEST(Screen, DestroyIsDeferredSoAHandlerMayCloseItsOwnPanel) {
    TestScreen t;
    GameObject* panel = t.Root().CreateChild("panel");
    GameObject* close = panel->CreateChild("close");
    close->AddComponent<Image>();
    auto* button = close->AddComponent<Button>();
    bool stillThere = false;
    // Click runs the listener before it returns, so both Destroy calls happen while the button is
    // still on the call stack. Freeing the panel there would take the button and the running
    // listener with it.
    button->onClick += [&] {
        t.S().Destroy(panel);
        t.S().Destroy(close);  // its child too: destroyed once, with the panel
        stillThere = t.Root().Find("panel/close") != nullptr && close->PendingDestroy();
    };
    button->Click();
    EXPECT_TRUE(stillThere);
    EXPECT_NE(t.Root().Find("panel"), nullptr);
    t.Step(1);
    EXPECT_EQ(t.Root().Find("panel"), nullptr);
    EXPECT_EQ(t.Root().ChildCount(), 0u);
}

TEST(Screen, DelayedDestroyWaitsItsTime) {
    TestScreen t;
    GameObject* o = t.Root().CreateChild("o");
    // At 60 frames a second 0.5 s is 30 frames: the object is still there after 29 and gone after
    // the thirtieth.
    t.S().Destroy(o, 0.5f);
    t.Step(29);
    EXPECT_NE(t.Root().Find("o"), nullptr);
    t.Step(1);
    EXPECT_EQ(t.Root().Find("o"), nullptr);
}

// A row template whose controller points at its own parts and at something outside.
struct Row : Behaviour {
    Row() = default;
    Row(const Row&) = default;
    VANDREL_CLONEABLE(Row)
    GameObject* label = nullptr;
    Button* button = nullptr;
    GameObject* outside = nullptr;
    std::vector<GameObject*> marks;
    // Copied fields would still point into the template. Passing them through the map swaps a part
    // of the template for its counterpart in the copy and leaves a pointer from elsewhere, such as
    // outside, as it was. A new reference field needs a line here too.
    void RemapReferences(const CloneMap& map) override {
        map.Remap(label);
        map.Remap(button);
        map.Remap(outside);
        map.RemapAll(marks);
    }
};

TEST(Screen, TemplateCopyPointsIntoTheCopy) {
    TestScreen t;
    GameObject* outside = t.Root().CreateChild("list");
    GameObject* templ = t.S().CreateTemplate("row");
    templ->tag = "Row";
    templ->rect.sizeDelta = {300, 40};
    GameObject* label = templ->CreateChild("label");
    GameObject* buttonObject = templ->CreateChild("more");
    auto* button = buttonObject->AddComponent<Button>();
    int originalClicks = 0;
    button->onClick += [&] { ++originalClicks; };
    auto* row = templ->AddComponent<Row>();
    row->label = label;
    row->button = button;
    row->outside = outside;
    row->marks = {label, buttonObject};

    // outside is both the parent of the copy and a reference held by the row, so it must come
    // through unchanged while label, button and marks move to the copy's own parts.
    GameObject* copy = t.S().Instantiate(*templ, outside);
    auto* copied = copy->GetComponent<Row>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copy->Parent(), outside);
    EXPECT_EQ(copy->tag, "Row");
    EXPECT_EQ(copy->rect.sizeDelta, (Vec2{300, 40}));
    EXPECT_EQ(copied->label, copy->Find("label"));
    EXPECT_EQ(copied->button, copy->Find("more")->GetComponent<Button>());
    EXPECT_EQ(copied->outside, outside);
    EXPECT_EQ(copied->marks, (std::vector<GameObject*>{copy->Find("label"), copy->Find("more")}));
    copied->button->Click();
    EXPECT_EQ(originalClicks, 0) << "listeners are not copied";
    EXPECT_EQ(templ->GetComponent<Row>()->label, label) << "the template is untouched";
}

TEST(Screen, CopyWakesAtOnceAndStartsNextFrame) {
    Lines lines;  // outlives the screen, which still reports while it goes
    TestScreen t;
    GameObject* templ = t.S().CreateTemplate("t");
    auto* r = templ->AddComponent<Recorder>();
    // Set on the template, since Awake runs inside Instantiate and would be over before the caller
    // could set anything on the copy.
    r->out = &lines;
    r->id = "copy";
    t.Step(1);
    EXPECT_TRUE(lines.empty()) << "templates never wake";
    t.S().Instantiate(*templ, nullptr);
    EXPECT_EQ(lines, (Lines{"copy.Awake", "copy.OnEnable"}));
    t.Step(1);
    EXPECT_EQ(lines, (Lines{"copy.Awake", "copy.OnEnable", "copy.Start", "copy.Update"}));
}

TEST(Screen, TreeQueries) {
    TestScreen t;
    GameObject* a = t.Root().CreateChild("a");
    GameObject* b = a->CreateChild("b");
    GameObject* c = a->CreateChild("c");
    EXPECT_EQ(t.Root().Find("a/b"), b);
    EXPECT_EQ(t.Root().Find("a/x"), nullptr);
    EXPECT_EQ(t.Root().Find("b"), nullptr) << "Find follows a path, not a search";
    EXPECT_EQ(t.Root().FindDescendant("c"), c);
    EXPECT_EQ(a->GetChild(1), c);
    EXPECT_EQ(a->GetChild(2), nullptr);
    // Path names the root as well, whereas Find starts below it.
    EXPECT_EQ(c->Path(), "Root/a/c");
    // Switching off the parent leaves the child's own flag alone; what changes is the answer for
    // the whole chain.
    a->SetActive(false);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_FALSE(b->ActiveInHierarchy());
    c->SetSiblingIndex(0);
    EXPECT_EQ(a->GetChild(0), c);
}

TEST(Screen, SetParentKeepsTheWorldPlaceOrTheLocalValues) {
    TestScreen t;
    GameObject* left = t.Root().CreateChild("left");
    left->rect.Place({0, 0}, {100, 100}, {200, 200});
    GameObject* right = t.Root().CreateChild("right");
    right->rect.Place({1, 1}, {-100, -100}, {200, 200});
    right->localScale = {2, 2, 1};
    GameObject* dot = left->CreateChild("dot");
    dot->localPosition = {10, 20, 0};
    const Vec3 before = dot->WorldPosition();
    // left has its centre 100,100 from the corner, so the dot at 10,20 inside it is at 110,120.
    EXPECT_EQ(before, (Vec3{110, 120, 0}));

    // Keeping the world size under a parent scaled by 2 means a local scale of 0.5, since 0.5 * 2
    // gives the world scale of 1.
    dot->SetParent(right, true);
    EXPECT_EQ(dot->Parent(), right);
    EXPECT_NEAR(dot->WorldPosition().x, before.x, 1e-3);
    EXPECT_NEAR(dot->WorldPosition().y, before.y, 1e-3);
    EXPECT_NEAR(dot->WorldScale().x, 1, 1e-6);

    dot->SetParent(left, false);
    const Vec3 local = dot->localPosition;
    // With false the local values stay and the world place follows the new parent, whose scale of
    // 2 doubles the offset.
    dot->SetParent(right, false);
    EXPECT_EQ(dot->localPosition, local);
    EXPECT_EQ(dot->WorldPosition(), right->WorldPosition() + (Vec3{2, 2, 1} * dot->PositionInParent()));
}

TEST(Screen, ReloadRebuildsAndProcessWideStateSurvives) {
    static int processWide = 0;
    // A static keeps its value if the test runs again in the same process, so it is reset first.
    processWide = 0;
    Lines lines;
    TestScreen t([&lines](Screen& s, Services&) {
        auto* r = s.Root().CreateChild("c")->AddComponent<Recorder>();
        r->out = &lines;
        // reloads is 0 for the first build and 1 for the second, so the id tells which build a
        // line came from.
        r->id = "r" + std::to_string(s.reloads);
    });
    t.Step(1);
    processWide = 7;
    lines.clear();
    GameObject* before = t.Root().Find("c");
    t.S().RequestReload();
    EXPECT_EQ(t.Root().Find("c"), before) << "done at the end of the frame";
    t.Step(1);
    // The old tree finishes its frame and is destroyed before the builder runs again. The new one
    // wakes in that same frame but has no Start or Update until the next, and a reload sends no
    // Quit.
    EXPECT_EQ(lines, (Lines{"r0.Update", "r0.OnDisable", "r0.OnDestroy", "r1.Awake", "r1.OnEnable"}));
    EXPECT_EQ(t.S().reloads, 1);
    EXPECT_EQ(processWide, 7);
    t.Step(1);
    EXPECT_EQ(lines.back(), "r1.Update");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Every phase of one frame leaves a mark, in the order the frame runs them.
TEST(Frame, PhasesRunInOrder) {
    Lines lines;
    struct Marks : Renderer {
        Lines* out = nullptr;
        void Render(const Screen&) override { out->push_back("render"); }
    } renderer;
    renderer.out = &lines;
    struct Network : NetworkPump {
        Lines* out = nullptr;
        void Poll(bool) override { out->push_back("network"); }
        bool InFlight() const override { return false; }
    } network;
    network.out = &lines;
    struct Phases : Behaviour {
        Lines* out = nullptr;
        void Start() override { out->push_back("start"); }
        void Update() override {
            if (Input::GetKeyDown(Key::Space)) out->push_back("update saw input");
        }
        void OnDestroy() override { out->push_back("destroy"); }
    };
    Log log;
    log.SetEcho(false);
    Services s;
    s.log = &log;
    s.network = &network;
    // List, renderer, pump and log are declared before the engine, so they are destroyed after it;
    // it is given plain pointers to them.
    Engine engine(s, nullptr);
    engine.SetRenderer(&renderer);
    GameObject* o = engine.MainScreen().Root().CreateChild("o");
    auto* p = o->AddComponent<Phases>();
    p->out = &lines;
    // The list comes in as a parameter, not a capture: a coroutine copies its parameters into its
    // own frame, while captures stay in the lambda object and would dangle if that went first.
    auto task = [](Lines* out) -> Task {
        // One frame's length, so the wait is already over in the single frame this test runs.
        co_await Wait(1.0 / 60);
        out->push_back("task");
        co_await EndOfFrame();
        out->push_back("end of frame");
    };
    p->StartTask(task(&lines));
    // Even a zero-length tween completes in the tween step of the frame, after the tasks, and not
    // at this call.
    Tweens::Scale(*o, {2, 2, 2}, 0).OnComplete([&lines] { lines.push_back("tween"); });
    // Requested before the frame begins but carried out late in it, so the object still goes
    // through start, update, task and tween.
    engine.MainScreen().Destroy(o);
    Input::QueueKeyDown(Key::Space);
    engine.Frame();
    EXPECT_EQ(lines,
              (Lines{"network", "start", "update saw input", "task", "tween", "end of frame", "destroy", "render"}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Lookups by type answer from what the object holds now: a type asked for before it was added
// is found once added, a base type finds the first component deriving from it, and a copy
// answers with its own components.
TEST(Screen, ComponentLookupsFollowWhatIsAdded) {
    test::TestScreen t;
    GameObject* o = t.Root().CreateChild("o");
    // Asking before the type is added would expose a lookup that remembers a miss.
    EXPECT_EQ(o->GetComponent<Button>(), nullptr);
    EXPECT_EQ(o->GetComponent<PointerHandler>(), nullptr);
    auto* image = o->AddComponent<Image>();
    EXPECT_EQ(o->GetComponent<Image>(), image);
    EXPECT_EQ(o->GetComponent<Button>(), nullptr) << "asked again after another type came";
    auto* button = o->AddComponent<Button>();
    EXPECT_EQ(o->GetComponent<Button>(), button);
    // The image was added first but is no PointerHandler, so the base type finds the button.
    EXPECT_EQ(o->GetComponent<PointerHandler>(), button);
    EXPECT_EQ(o->GetComponent<Image>(), image);
    GameObject* copy = t.S().Instantiate(*o, &t.Root());
    EXPECT_NE(copy->GetComponent<Button>(), button);
    EXPECT_EQ(copy->GetComponent<Button>()->gameObject, copy);
    EXPECT_EQ(copy->GetComponent<Image>()->gameObject, copy);
}

}  // namespace
}  // namespace engine
