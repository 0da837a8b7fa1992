/*
 * Checks how anchors, pivot, position, size and scale become rectangles on a 1080 x 1920 screen
 * whose y grows upwards from the bottom left. The first tests compare rectangles with worked
 * numbers and check that setting one edge or corner leaves the others alone. The last two walk the
 * tree from the root, handing each object its parent's placement, and compare the result with what
 * the object resolves alone. The final one also counts how many placements were worked out, so its
 * numbers depend on the shape of the tree and on the order of its changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/LayoutRectExtensions.h"
#include "engine/tests/TestScreen.h"

namespace engine {
namespace {

using core::LayoutRectExtensions;
using test::TestScreen;

// One row of the table below. The expected rectangle is its lower left and upper right corner.
struct RectCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchored, size;
    Rect expected;
};

class ResolvedRect : public ::testing::TestWithParam<RectCase> {};

// The size is the span between the anchors plus sizeDelta, and the pivot sits at its anchor point
// plus anchoredPosition. For "stretched with insets" the width is 1080 - 20 = 1060 and the pivot's
// x is 540 + 5 = 545, so x runs from 545 - 530 = 15 to 1075.
TEST_P(ResolvedRect, OnTheReferenceScreen) {
    const RectCase c = GetParam();
    TestScreen t;
    GameObject* o = t.Root().CreateChild("o");
    o->rect.anchorMin = c.anchorMin;
    o->rect.anchorMax = c.anchorMax;
    o->rect.pivot = c.pivot;
    o->rect.anchoredPosition = c.anchored;
    o->rect.sizeDelta = c.size;
    EXPECT_EQ(o->rect.ScreenRect(), c.expected) << c.what;
}

// In the top left row the pivot is the rectangle's own top left corner: (0, 1920) moved by (10,
// -20) gives (10, 1900), and the rectangle extends 200 right and 100 down from there.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolvedRect,
    ::testing::Values(
        RectCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{490, 935}, {590, 985}}},
        RectCase{"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {1080, 1920}}},
        RectCase{"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, -5}, {-20, -30}, {{15, 10}, {1075, 1900}}},
        RectCase{"top left, pivot top left", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {200, 100}, {{10, 1800}, {210, 1900}}},
        RectCase{"slid out to the right", {0, 0}, {1, 1}, {0.5f, 0.5f}, {1080, 0}, {0, 0}, {{1080, 0}, {2160, 1920}}},
        RectCase{"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}, {{0, 0}, {1080, 150}}}));

TEST(Layout, NestedRectanglesFollowTheParentsScaleAndPivot) {
    TestScreen t;
    GameObject* panel = t.Root().CreateChild("panel");
    panel->rect.Place({0.5f, 0.5f}, {0, 0}, {400, 400});
    // Scaling works about the pivot, here the centre, so the panel shrinks to 200 x 200 without
    // leaving the middle of the screen.
    panel->localScale = {0.5f, 0.5f, 1};
    GameObject* child = panel->CreateChild("child");
    child->rect.anchorMin = {0, 0};
    child->rect.anchorMax = {0.5f, 1};
    child->rect.sizeDelta = {0, 0};
    // The panel covers 440..640 x 860..1060; the child is its left half.
    EXPECT_EQ(panel->rect.ScreenRect(), (Rect{{440, 860}, {640, 1060}}));
    EXPECT_EQ(child->rect.ScreenRect(), (Rect{{440, 860}, {540, 1060}}));
    // LocalSize is in the panel's own units, before its scale: 200 x 400 here, but 100 x 200 on
    // the screen.
    EXPECT_EQ(child->rect.LocalSize(), (Vec2{200, 400}));
}

TEST(Layout, MovingOneCornerKeepsTheOther) {
    TestScreen t;
    GameObject* o = t.Root().CreateChild("o");
    o->rect.Stretch();
    // Off centre, so that a setter has to adjust both position and size to hold the opposite
    // corner. After the next call sizeDelta.x is -10 and anchoredPosition.x is 10 - 0.3 * 10 = 7,
    // which leaves the right offset at 7 - 0.7 * 10 = 0.
    o->rect.pivot = {0.3f, 0.7f};
    o->rect.SetOffsetMin({10, 20});
    EXPECT_EQ(o->rect.OffsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(o->rect.OffsetMax(), (Vec2{0, 0}));
    o->rect.SetOffsetMax({-30, -40});
    EXPECT_EQ(o->rect.OffsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(o->rect.OffsetMax(), (Vec2{-30, -40}));
    // The offsets count from the parent's corners: 1080 - 30 = 1050 and 1920 - 40 = 1880.
    EXPECT_EQ(o->rect.ScreenRect(), (Rect{{10, 20}, {1050, 1880}}));
}

TEST(LayoutRectExtensions, InsetsArePositiveInwardsAndReadBack) {
    TestScreen t;
    RectTransform& r = t.Root().CreateChild("label")->rect;
    r.Stretch();
    struct Case {
        // Function pointers let one loop run the same check on all four edges.
        void (*set)(RectTransform&, float);
        float (*get)(const RectTransform&);
        float value;
    } cases[] = {
        {LayoutRectExtensions::SetLeft, LayoutRectExtensions::GetLeft, 7},
        {LayoutRectExtensions::SetRight, LayoutRectExtensions::GetRight, 12},
        {LayoutRectExtensions::SetTop, LayoutRectExtensions::GetTop, 30},
        {LayoutRectExtensions::SetBottom, LayoutRectExtensions::GetBottom, -4},
    };
    // The setters run one after another on the same rectangle, so the checks after the loop can
    // tell whether a later one disturbed an earlier edge.
    for (const Case& c : cases) {
        c.set(r, c.value);
        EXPECT_EQ(c.get(r), c.value);
    }
    // Each setter left the others alone.
    EXPECT_EQ(LayoutRectExtensions::GetLeft(r), 7);
    EXPECT_EQ(LayoutRectExtensions::GetRight(r), 12);
    EXPECT_EQ(LayoutRectExtensions::GetTop(r), 30);
    EXPECT_EQ(LayoutRectExtensions::GetBottom(r), -4);
    // Right is 1080 - 12 = 1068 and top is 1920 - 30 = 1890. The negative bottom inset puts that
    // edge 4 below the parent's.
    EXPECT_EQ(r.ScreenRect(), (Rect{{7, -4}, {1068, 1890}})) << "a right inset pulls the right edge in";
}

TEST(Layout, WorldPositionRoundTrips) {
    TestScreen t;
    GameObject* grid = t.Root().CreateChild("grid");
    grid->rect.Place({0, 0}, {300, 300}, {500, 500});
    grid->localScale = {1.5f, 1.5f, 1};
    GameObject* die = grid->CreateChild("die");
    // The setter has to undo the grid's position and its scale of 1.5, and reading back applies
    // them again. That can round, hence the tolerance.
    die->SetWorldPosition({700, 900, 0});
    EXPECT_NEAR(die->WorldPosition().x, 700, 1e-3);
    EXPECT_NEAR(die->WorldPosition().y, 900, 1e-3);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Placing a tree from the root down gives every object exactly the floats that asking each one
// on its own gives: odd anchors, pivots, scales (a mirrored one too) and free displacements.
TEST(Layout, PlacingDownTheTreeGivesWhatEachObjectResolves) {
    test::TestScreen t;
    GameObject* a = t.Root().CreateChild("a");
    // Uneven values throughout, so that a different order of float operations is likely to show in
    // the comparisons.
    a->rect.anchorMin = {0.1f, 0.2f};
    a->rect.anchorMax = {0.9f, 0.7f};
    a->rect.pivot = {0.3f, 0.8f};
    a->rect.anchoredPosition = {13.7f, -41.3f};
    a->rect.sizeDelta = {-20.5f, 33.3f};
    a->localScale = {1.1f, 0.9f, 1};
    GameObject* b = a->CreateChild("b");
    b->rect.Place({1, 0}, {-77.1f, 19.9f}, {310.3f, 121.7f});
    b->rect.pivot = {0.77f, 0.13f};
    // The negative x mirrors b and everything under it.
    b->localScale = {-0.7f, 1.3f, 1};
    b->localPosition = {5.5f, -2.25f, 3};
    GameObject* c = b->CreateChild("c");
    c->rect.Stretch();
    c->rect.SetOffsetMin({7.3f, 3.1f});
    c->rect.SetOffsetMax({-9.9f, -1.7f});
    c->localScale = {1.05f, 1.05f, 1};
    GameObject* d = c->CreateChild("d");
    d->rect.anchorMin = {0.5f, 0};
    d->rect.anchorMax = {0.5f, 1};
    d->rect.sizeDelta = {64.1f, -10};
    d->localPosition = {-3.3f, 8.8f, 0};

    std::vector<const GameObject*> order;
    std::vector<GameObject::Placement> placed;
    struct Walk {
        std::vector<const GameObject*>& order;
        std::vector<GameObject::Placement>& placed;
        // Parents are recorded before their children, and both lists grow together, so one index
        // serves both. The placement p is a local, but it outlives the recursive calls that point
        // to it.
        void Down(const GameObject& o, const GameObject::Placement* up) {
            const GameObject::Placement p = o.Place(up);
            order.push_back(&o);
            placed.push_back(p);
            for (std::size_t i = 0; i < o.ChildCount(); ++i) Down(*o.GetChild(i), &p);
        }
    } walk{order, placed};
    walk.Down(t.Root(), nullptr);
    // The root and a to d; a missing object would otherwise go unnoticed by the loop.
    ASSERT_EQ(order.size(), 5u);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const GameObject& o = *order[i];
        EXPECT_EQ(placed[i].ScreenRect(), o.rect.ScreenRect()) << o.name;
        EXPECT_EQ(placed[i].worldScale, o.WorldScale()) << o.name;
        EXPECT_EQ(placed[i].worldPosition, o.WorldPosition()) << o.name;
    }
}

// Placements kept from the last walk: an unchanged tree is answered without working anything out,
// and each kind of change works out again the changed object and what it holds, nothing else,
// giving what the object resolves by itself.
TEST(Layout, KeptPlacementsFollowEveryChangeAndOnlyIt) {
    test::TestScreen t;
    GameObject* panel = t.Root().CreateChild("panel");
    panel->rect.Place({0.5f, 0.5f}, {10, 20}, {600, 400});
    GameObject* row = panel->CreateChild("row");
    row->rect.Place({0, 1}, {30, -40}, {200, 50});
    GameObject* label = row->CreateChild("label");
    label->rect.Stretch();
    GameObject* other = t.Root().CreateChild("other");
    other->rect.Place({0, 0}, {5, 5}, {50, 50});
    GameObject* elsewhere = other->CreateChild("elsewhere");

    // Placed as the renderer does: each object from its parent's placement, down the tree.
    struct Walk {
        std::vector<std::pair<const GameObject*, GameObject::Placement>> placed;
        void Down(const GameObject& o, const GameObject::Placement* up) {
            const GameObject::Placement p = o.Place(up);
            placed.emplace_back(&o, p);
            for (std::size_t i = 0; i < o.ChildCount(); ++i) Down(*o.GetChild(i), &p);
        }
    };
    // Returns how many placements one walk worked out. The counter is shared by all objects, hence
    // the difference. It is read after the ScreenRect comparisons, so any work they caused would
    // count too.
    auto walk = [&] {
        Walk w;
        const std::uint64_t before = GameObject::PlacementsWorkedOut();
        w.Down(t.Root(), nullptr);
        for (const auto& [o, p] : w.placed) EXPECT_EQ(p.ScreenRect(), o->rect.ScreenRect()) << o->name;
        return GameObject::PlacementsWorkedOut() - before;
    };
    // The first walk fills the kept placements; its count is not checked.
    walk();
    EXPECT_EQ(walk(), 0u) << "an unchanged tree is not worked out again";

    // Copied before the move, to compare with afterwards.
    const Rect labelWas = label->rect.ScreenRect();
    panel->rect.anchoredPosition.x += 100;
    EXPECT_EQ(walk(), 3u) << "the panel and the two it holds";
    EXPECT_EQ(label->rect.ScreenRect().min.x, labelWas.min.x + 100) << "moving a parent moves what it holds";

    // The changes add up on one tree, so their order matters. Each count is the changed object
    // plus all it holds at that moment: row brings label (2), panel brings both (3), label is
    // alone (1), and the root covers all six objects.
    const struct {
        const char* what;
        // Each change is a bare assignment or a SetParent call, with no further call to say that
        // placements are out of date.
        std::function<void()> change;
        std::uint64_t workedOut;
    } changes[] = {
        {"position", [&] { row->localPosition.y = 7; }, 2},
        {"scale",
         [&] {
             panel->localScale = {1.5f, 1.5f, 1};
         },
         3},
        {"size", [&] { row->rect.sizeDelta.x = 260; }, 2},
        {"anchor",
         [&] {
             label->rect.anchorMin = {0.25f, 0};
         },
         1},
        {"pivot",
         [&] {
             row->rect.pivot = {0, 0};
         },
         2},
        {"another parent", [&] { row->SetParent(other, false); }, 2},
        {"the root's scale",
         [&] {
             t.Root().localScale = {0.5f, 0.5f, 1};
         },
         6},
    };
    for (const auto& c : changes) {
        c.change();
        EXPECT_EQ(walk(), c.workedOut) << c.what;
        // A second walk must find nothing to do, which shows that the new placements were kept.
        EXPECT_EQ(walk(), 0u) << "after " << c.what;
    }
    (void)elsewhere;
}

}  // namespace
}  // namespace engine
