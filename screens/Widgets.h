#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "screens/Theme.h"

// Small building blocks of the main screen. Positions are the centre of the object relative to
// the centre of its parent, in reference units (the screen is 1080 x 1920, y up).
namespace screens {

struct Box {
    float x = 0;
    float y = 0;
    float w = 100;
    float h = 100;
};

enum class ButtonStyle { Primary, Secondary, Quiet, Card };

// A child placed at a box of its parent.
engine::GameObject* Node(engine::GameObject* parent, const std::string& name, Box box);
// A child that fills its parent.
engine::GameObject* FillNode(engine::GameObject* parent, const std::string& name);

// A flat picture on the object; `blocks` makes it catch the pointer (overlays, cards).
engine::Image* Paint(engine::GameObject* object, engine::Color color, bool blocks = false,
                     const std::string& sprite = {});

// A label whose text is a language key ("^ok"): it follows the language.
engine::Label* KeyLabel(engine::GameObject* parent, const std::string& name, Box box, const std::string& key,
                        float fontSize, engine::Color color, bool centred = true);
// A label the controllers write into: no language key.
engine::Label* ValueLabel(engine::GameObject* parent, const std::string& name, Box box, const std::string& text,
                          float fontSize, engine::Color color, bool centred = true);

engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, Box box, const std::string& key,
                           ButtonStyle style = ButtonStyle::Primary, float fontSize = theme::kButtonFont);

engine::InputField* MakeInput(engine::GameObject* parent, const std::string& name, Box box,
                              const std::string& placeholderKey, int characterLimit);

// A check box row: the toggle is the whole row, with its box on the left and the key's text.
engine::Toggle* MakeCheckRow(engine::GameObject* parent, const std::string& name, Box box, const std::string& key);

// A tab-like toggle with a label.
engine::Toggle* MakeTab(engine::GameObject* parent, const std::string& name, Box box, const std::string& key);

// A full-screen sliding panel with the page colour, parked at `position`.
engine::GameObject* MakePanel(engine::GameObject* parent, const std::string& name, engine::Vec2 position,
                              engine::Color background = theme::kPage);

// A dimmed full-screen panel with a card in its middle; answers the card.
engine::GameObject* MakeDialogPanel(engine::GameObject* parent, const std::string& name, engine::Vec2 position,
                                    Box card, engine::GameObject** panelOut);

}  // namespace screens
