// The builders' strict lookups: what they find, and an error that names what is missing and where.
#include "screens/Require.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/TestScreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace {

// The chain runs panel, row, caption, so the label sits two levels below the panel that the
// lookups start from. Members are initialised in declaration order and each initialiser uses an
// earlier one, so t must stay first and panel must stay ahead of row.
struct Tree {
    engine::test::TestScreen t;
    engine::GameObject* panel = t.Root().CreateChild("panel");
    engine::GameObject* row = panel->CreateChild("row");
    engine::Label* label = row->CreateChild("caption")->AddComponent<engine::Label>();
};

TEST(BuilderLookups, FindTheObjectByNameByPathOrItself) {
    Tree tree;
    EXPECT_EQ(&screens::Require(tree.panel, "caption", "test"), tree.label->gameObject) << "any depth";
    EXPECT_EQ(&screens::Require(tree.panel, "row/caption", "test"), tree.label->gameObject) << "a path";
    EXPECT_EQ(&screens::Require(tree.panel, "panel", "test"), tree.panel) << "the root itself";
    EXPECT_EQ(screens::RequireComponent<engine::Label>(tree.panel, "caption", "test"), tree.label);
}

TEST(BuilderLookups, AMissingObjectOrWidgetStopsTheBuildNamingIt) {
    Tree tree;
    // Turns a lookup into text: the message of its std::runtime_error, or "no error" when it
    // returns normally, so an unexpected success shows as a mismatch in the table.
    const auto error = [](auto lookup) {
        try {
            lookup();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    struct Case {
        const char* what;
        std::string message;
        std::string expected;
    };
    // The lookups run while this table is initialised, before the loop compares anything. In the
    // wrong widget case the caption is found but carries a Label, so the message gives the path of
    // that object and not the panel's.
    const Case cases[] = {
        {"a name", error([&] { screens::Require(tree.panel, "capton", "Manager.field"); }),
         "Manager.field: no screen object 'capton' under '" + tree.panel->Path() + "'"},
        {"a path with a missing step", error([&] { screens::Require(tree.panel, "row/title", "Manager.field"); }),
         "Manager.field: no screen object 'row/title' under '" + tree.panel->Path() + "'"},
        {"the wrong widget",
         error([&] { screens::RequireComponent<engine::Button>(tree.panel, "caption", "Manager.button"); }),
         "Manager.button: screen object '" + tree.label->gameObject->Path() + "' lacks the expected widget"},
        {"a panel not built", error([&] { screens::Require(nullptr, "caption", "Manager.field"); }),
         "Manager.field: its panel was not built"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.message, c.expected) << c.what;
}

}  // namespace
