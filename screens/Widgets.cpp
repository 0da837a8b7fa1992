/*
 * Puts together the main screen's widgets from engine components. A builder starts with a child
 * object placed by Node or stretched by FillNode, gives it a picture through Paint and text
 * through a label helper, and returns the object or component that its caller goes on to wire.
 * Composite widgets nest further objects inside the first one, with sizes derived from the box
 * they were given. The two label helpers share AddLabel and differ in the I18NRichText component,
 * which marks text that is a language key.
 */
#include "screens/Widgets.h"

#include <set>

#include "i18n/I18NRichText.h"
#include "screens/ToggleMark.h"

namespace screens {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

GameObject* Node(GameObject* parent, const std::string& name, Box box) {
    GameObject* o = parent->CreateChild(name);
    // The anchor is the middle of the parent, so a parent that changes size keeps the child's size
    // and its distance from the centre.
    o->rect.Place(Vec2{0.5f, 0.5f}, Vec2{box.x, box.y}, Vec2{box.w, box.h});
    return o;
}

GameObject* FillNode(GameObject* parent, const std::string& name) {
    GameObject* o = parent->CreateChild(name);
    o->rect.Stretch();
    return o;
}

engine::Image* Paint(GameObject* object, Color color, bool blocks, const std::string& sprite) {
    auto* image = object->AddComponent<engine::Image>();
    image->color = color;
    image->sprite = sprite;
    // With the default of false a decoration lets the press through to the button or row it lies
    // on.
    image->raycastTarget = blocks;
    return image;
}

namespace {

engine::Label* AddLabel(GameObject* object, const std::string& text, float fontSize, Color color, bool centred) {
    auto* label = object->AddComponent<engine::Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = centred ? engine::TextAlignment::Center : engine::TextAlignment::Left;
    // Long text, as a translation may be, goes on to a further line, so the box needs the height
    // for it.
    label->wrap = true;
    return label;
}

}  // namespace

engine::Label* KeyLabel(GameObject* parent, const std::string& name, Box box, const std::string& key, float fontSize,
                        Color color, bool centred) {
    GameObject* o = Node(parent, name, box);
    engine::Label* label = AddLabel(o, key, fontSize, color, centred);
    // The component is given no key; the label's text is where the key stands, so the label is
    // filled first.
    o->AddComponent<i18n::I18NRichText>();
    return label;
}

engine::Label* ValueLabel(GameObject* parent, const std::string& name, Box box, const std::string& text, float fontSize,
                          Color color, bool centred) {
    GameObject* o = Node(parent, name, box);
    return AddLabel(o, text, fontSize, color, centred);
}

engine::Button* MakeButton(GameObject* parent, const std::string& name, Box box, const std::string& key,
                           ButtonStyle style, float fontSize) {
    GameObject* o = Node(parent, name, box);
    // The starting values are the Primary look, which is why its case only breaks.
    Color fill = theme::kGold;
    Color text = theme::kTextDark;
    std::string sprite = "button";
    switch (style) {
        case ButtonStyle::Primary:
            break;
        case ButtonStyle::Secondary:
            fill = theme::kCardRaised;
            text = theme::kText;
            sprite = "button_secondary";
            break;
        case ButtonStyle::Quiet:
            // Nothing drawn, but the whole box still takes the press.
            fill = theme::kTransparent;
            text = theme::kGold;
            sprite.clear();
            break;
        case ButtonStyle::Card:
            fill = theme::kCard;
            text = theme::kText;
            sprite = "card";
            break;
    }
    // The picture catches the pointer for the button, so it blocks in every style, even when
    // nothing is drawn.
    Paint(o, fill, true, sprite);
    auto* button = o->AddComponent<engine::Button>();
    // Every way out of a panel or popup (Back, No, Cancel, Close, Not now) is what Escape presses
    // while that panel is on top.
    static const std::set<std::string> kWaysOut = {"^back",  "^no",           "^state_cancel",
                                                   "^close", "^push_not_now", "^duel_stay"};
    // The match is on the exact key: "^back" gives true, "^ok" false. A new key that closes
    // something has to join the set before Escape presses its button.
    button->isCancel = kWaysOut.count(key) > 0;
    // An empty key leaves the button without a label, for callers that fill it themselves.
    // Otherwise the text keeps 12 units free on each side.
    if (!key.empty()) KeyLabel(o, "label", Box{0, 0, box.w - 24, box.h}, key, fontSize, text);
    return button;
}

engine::InputField* MakeInput(GameObject* parent, const std::string& name, Box box, const std::string& placeholderKey,
                              int characterLimit) {
    GameObject* o = Node(parent, name, box);
    Paint(o, theme::kField, true, "input");
    auto* field = o->AddComponent<engine::InputField>();
    field->characterLimit = characterLimit;
    // The placeholder and the typed text below use the same box, 24 units in from each side, so
    // typing starts where the placeholder stood.
    engine::Label* placeholder = KeyLabel(o, "placeholder", Box{0, 0, box.w - 48, box.h}, placeholderKey,
                                          theme::kInputFont, theme::kPlaceholder, false);
    field->placeholder = placeholder->gameObject;
    // The window draws what was typed in this label's style (dark on the light field).
    ValueLabel(o, "Text", Box{0, 0, box.w - 48, box.h}, "", theme::kInputFont, theme::kFieldText, false);
    return field;
}

engine::Toggle* MakeCheckRow(GameObject* parent, const std::string& name, Box box, const std::string& key) {
    GameObject* row = Node(parent, name, box);
    auto* toggle = row->AddComponent<engine::Toggle>();
    // The see-through picture catches the press over the whole row; the pieces inside it don't
    // block.
    Paint(row, theme::kTransparent, true);
    // The check box's centre is 45 units in from the row's left edge, so it covers 9 to 81. The
    // label below starts at 105, which leaves a gap of 24.
    GameObject* check = Node(row, "box", Box{-box.w / 2 + 45, 0, 72, 72});
    Paint(check, theme::kField, false, "checkbox_off");
    GameObject* mark = Node(check, "checkmark", Box{0, 0, 72, 72});
    Paint(mark, theme::kField, false, "checkbox_on");
    auto* view = row->AddComponent<ToggleMark>();
    view->toggle = toggle;
    view->mark = mark;
    KeyLabel(row, "label", Box{50, 0, box.w - 110, box.h}, key, theme::kSmallFont, theme::kText, false);
    return toggle;
}

// The toggle joins no group here; tabs that should exclude each other have to be grouped by the
// caller.
engine::Toggle* MakeTab(GameObject* parent, const std::string& name, Box box, const std::string& key) {
    GameObject* o = Node(parent, name, box);
    // The window shows "chip_selected" while the tab is on.
    Paint(o, theme::kCard, true, "chip");
    auto* toggle = o->AddComponent<engine::Toggle>();
    // The bar covers 1 to 11 units above the tab's lower edge. The label is raised by 6 and made
    // 12 shorter, so it starts at 12 and stays clear of the bar.
    GameObject* bar = Node(o, "selected", Box{0, -box.h / 2 + 6, box.w - 40, 10});
    Paint(bar, theme::kGold);
    auto* view = o->AddComponent<ToggleMark>();
    view->toggle = toggle;
    view->mark = bar;
    KeyLabel(o, "label", Box{0, 6, box.w - 20, box.h - 12}, key, theme::kButtonFont, theme::kText);
    return toggle;
}

GameObject* MakePanel(GameObject* parent, const std::string& name, Vec2 position, Color background) {
    GameObject* panel = FillNode(parent, name);
    // A stretched panel has its parent's size, so this offset slides it as a whole; on a parent
    // 1080 wide, an x of 1080 puts it just outside.
    panel->rect.anchoredPosition = position;
    // The background blocks, so a press on an empty spot doesn't reach what lies behind the panel.
    Paint(panel, background, true);
    return panel;
}

// Two objects matter to a caller: the returned card takes the content, while the outer panel,
// handed out through panelOut, is the one to move or show. Pass null when the panel isn't needed.
GameObject* MakeDialogPanel(GameObject* parent, const std::string& name, Vec2 position, Box card,
                            GameObject** panelOut) {
    GameObject* panel = MakePanel(parent, name, position, theme::kDim);
    GameObject* body = Node(panel, "card", card);
    Paint(body, theme::kCard, true, "popup");
    if (panelOut != nullptr) *panelOut = panel;
    return body;
}

}  // namespace screens
