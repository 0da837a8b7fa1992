#pragma once

#include <string>

#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

namespace app {

// A small main screen to drive until the game's own screen is built: a title, a play button
// that answers at once and again half a second later, a name field and a sound switch.
class MainMenu : public engine::Behaviour {
 public:
  engine::GameObject* menuPanel = nullptr;
  engine::Label* titleLabel = nullptr;
  engine::Button* playButton = nullptr;
  engine::Label* statusLabel = nullptr;
  engine::InputField* nameInputField = nullptr;
  engine::Toggle* soundToggle = nullptr;
  engine::AudioSource* gameMusicAS = nullptr;
  engine::GameObject* commonClickSound = nullptr;

  void Start() override;
  void OnPlay();

 private:
  engine::Task AnnounceReady();
};

void BuildPlaceholderScreen(engine::Screen& screen, engine::Services& services);

}  // namespace app
