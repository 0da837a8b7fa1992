/*
 * Builds a small menu screen from engine objects and gives it its behaviour. The builder creates
 * the objects first, then adds the menu component to the root and has the shared field table bind
 * its pointers; the table's entries carry the same names as the objects, so a rename must be made
 * in both. Once started, the component hooks the controls' events to handlers that work through
 * those pointers. A press on play sets the status text at once and starts a task that replaces it
 * half a second later.
 */
#include "app/vandrel/PlaceholderScreen.h"

#include <memory>

#include "engine/FieldTable.h"
#include "engine/SoundPlayer.h"
#include "engine/services/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/SoundAutoDestroyer.h"
#include "engine/ui/SoundOnClick.h"

namespace app {

using namespace engine;

namespace {
// Built on the first call and shared from then on by the Bind and Register calls below. The click
// sound is entered with Ref: it is made as a template, not as a child of the root, and the builder
// sets its pointer by hand.
const FieldTable<MainMenu>& Fields() {
  static const FieldTable<MainMenu> table = FieldTable<MainMenu>()
                                                .Field("menuPanel", &MainMenu::menuPanel)
                                                .Field("titleLabel", &MainMenu::titleLabel)
                                                .Field("playButton", &MainMenu::playButton)
                                                .Field("statusLabel", &MainMenu::statusLabel)
                                                .Field("nameInputField", &MainMenu::nameInputField)
                                                .Field("soundToggle", &MainMenu::soundToggle)
                                                .Field("gameMusicAS", &MainMenu::gameMusicAS)
                                                .Ref("commonClickSound", &MainMenu::commonClickSound);
  return table;
}

GameObject* AddLabel(GameObject& parent, const char* name, const char* text, Vec2 pos, Vec2 size) {
  GameObject* o = parent.CreateChild(name);
  o->rect.Place({0.5f, 0.5f}, pos, size);
  auto* l = o->AddComponent<Label>();
  l->text = text;
  return o;
}
}  // namespace

// Uses the bound pointers without a null check, so binding must be finished before this runs.
void MainMenu::Start() {
  playButton->onClick += [this] { OnPlay(); };
  // The switch means "sound on" and the source takes "mute", hence the negation.
  soundToggle->onValueChanged += [this](bool on) { gameMusicAS->SetMute(!on); };
  nameInputField->onEndEdit += [this](const std::string& name) { titleLabel->text = "Hello " + name; };
}

void MainMenu::OnPlay() {
  statusLabel->text = "Playing";
  Services().log->Info("Play pressed");
  StartTask(AnnounceReady(), "AnnounceReady");
}

Task MainMenu::AnnounceReady() {
  // Suspends only this task; the screen keeps running during the wait.
  co_await Wait(0.5);
  statusLabel->text = "Ready";
}

void BuildPlaceholderScreen(Screen& screen, Services&) {
  GameObject& root = screen.Root();
  GameObject* panel = root.CreateChild("menuPanel");
  panel->rect.Stretch();
  panel->AddComponent<Image>()->color = Color{0.1f, 0.1f, 0.2f, 1};

  AddLabel(*panel, "titleLabel", "Vandrel", {0, 600}, {900, 160});
  AddLabel(*panel, "statusLabel", "", {0, -400}, {900, 120});

  GameObject* play = panel->CreateChild("playButton");
  play->rect.Place({0.5f, 0.5f}, {0, 0}, {500, 180});
  play->AddComponent<Image>()->color = Color{0.9f, 0.6f, 0.1f, 1};
  play->AddComponent<Button>();
  AddLabel(*play, "caption", "Play", {0, 0}, {500, 180});

  GameObject* name = panel->CreateChild("nameInputField");
  name->rect.Place({0.5f, 0.5f}, {0, 300}, {800, 120});
  name->AddComponent<Image>();
  name->AddComponent<InputField>()->characterLimit = 10;

  GameObject* sound = panel->CreateChild("soundToggle");
  sound->rect.Place({0.5f, 0.5f}, {0, -200}, {200, 100});
  sound->AddComponent<Image>();
  // The switch starts on without raising a change event, as this is its initial state and not a
  // player's choice.
  sound->AddComponent<Toggle>()->SetIsOnWithoutNotify(true);

  GameObject* music = root.CreateChild("gameMusicAS");
  auto* source = music->AddComponent<AudioSource>();
  source->clip = AudioClip{"GameMusic", 120};
  source->loop = true;

  GameObject* click = screen.CreateTemplate("commonClickSound");
  auto* clickSource = click->AddComponent<AudioSource>();
  clickSource->clip = AudioClip{"Click", 0.2f};
  click->AddComponent<SoundAutoDestroyer>();

  // Added last, so that every object the table names already exists when Bind runs.
  auto* menu = root.AddComponent<MainMenu>();
  Fields().Bind(*menu, root, "MainMenu");
  menu->commonClickSound = click;
  root.AddComponent<SoundOnClick>()->soundObject = click;
  screen.Fields().Register("MainMenu", *menu, Fields());
}

}  // namespace app
