#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

struct QuickData;
class GameplayManager;
class QuizManager;
class I18N;

// The account menu of the number-draw screen and the profile labels that every sign-in fills.
class ProfileManager : public engine::Behaviour {
 public:
  QuickData* data = nullptr;
  GameplayManager* gameplayManager = nullptr;
  QuizManager* quizManager = nullptr;
  I18N* languageManager = nullptr;

  // The shell's own copies of the player's name, prize and coins (home panel); the shell
  // sits above this room, so the screen builder hands over the labels themselves.
  engine::Label* uiPlayerNameText = nullptr;
  engine::Label* uiPrizeAmountText = nullptr;
  engine::Label* uiCoinsAmountText = nullptr;

  engine::GameObject* accountPanel = nullptr;
  engine::GameObject* profilePanel = nullptr;
  engine::GameObject* settingsPanel = nullptr;
  engine::GameObject* myTransactionPanel = nullptr;
  engine::GameObject* kycPanel = nullptr;
  engine::GameObject* changeUserNamePanel = nullptr;

  engine::Button* kycButton = nullptr;
  engine::Button* changeDPButton = nullptr;
  engine::Button* changeUserNameButton = nullptr;
  engine::Button* notificationsButton = nullptr;
  engine::Button* marketingAlertsButton = nullptr;

  engine::Label* versionText = nullptr;
  engine::Label* userName = nullptr;
  engine::Label* fullName = nullptr;
  engine::Label* mobNo = nullptr;
  engine::Label* emailId = nullptr;
  engine::Label* state = nullptr;
  engine::Toggle* enLanguageToggle = nullptr;
  engine::Toggle* hiLanguageToggle = nullptr;

  void Start() override;

  void SetProfileMenuForGames(int playerType);
  void SetProfileDetailsForReal();
  void SetProfileDetailsForGuest();
  void SelectLanguage(const std::string& language);

 private:
  void SetMoneyObjects(bool rupees);
  void SetLanguageToggles();
};
