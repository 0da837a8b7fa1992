#include "profile/ProfileManager.h"

#include "api/GetCoinsTransaction.h"
#include "api/GetMyTransactions.h"
#include "engine/Services.h"
#include "i18n/I18N.h"
#include "numberdraw/GameplayManager.h"
#include "quiz/QuizManager.h"

namespace {

void SetText(engine::Label* label, const std::optional<std::string>& text) {
  if (label != nullptr) {
    label->text = text.value_or(std::string{});
  }
}

void SetText(engine::Label* label, const std::string& text) {
  if (label != nullptr) {
    label->text = text;
  }
}

void Show(engine::GameObject* object, bool shown) {
  if (object != nullptr) {
    object->SetActive(shown);
  }
}

}  // namespace

void ProfileManager::Start() {
  enLanguageToggle->onValueChanged += [this](bool on) {
    if (on) {
      SelectLanguage("EN");
    }
  };
  hiLanguageToggle->onValueChanged += [this](bool on) {
    if (on) {
      SelectLanguage("HI");
    }
  };
  versionText->text = Services().device.ApplicationVersion();
  SetProfileMenuForGames(Services().prefs.GetInt("PlayerType"));
  changeUserNamePanel->SetActive(false);
}

void ProfileManager::SetProfileMenuForGames(int playerType) {
  if (playerType < -1 || playerType > 1) {
    return;
  }
  // Only a real-money player has documents to verify.
  kycButton->interactable = playerType == 1;
  changeDPButton->interactable = true;
  changeUserNameButton->interactable = true;
  marketingAlertsButton->interactable = true;
  notificationsButton->interactable = true;
}

void ProfileManager::SetProfileDetailsForReal() {
  auto& services = Services();
  auto& prefs = services.prefs;
  services.log.Info("REAL PROFILE");

  const std::string storedName = prefs.GetString("userName");
  SetText(gameplayManager->playerNameText, storedName);
  SetText(uiPlayerNameText, storedName);

  SetText(uiPrizeAmountText, GetMyTransactions::winning);
  SetText(uiCoinsAmountText, GetMyTransactions::totalCoin);
  SetText(gameplayManager->coinsAmountText, GetMyTransactions::totalCoin);

  SetText(userName, storedName);
  SetText(fullName, prefs.GetString("fullName"));
  SetText(mobNo, prefs.GetString("mobileNo"));
  SetText(state, prefs.GetString("state"));
  SetText(emailId, prefs.GetString("emailId"));

  SetMoneyObjects(prefs.GetInt("GameType") != 0);
  SetLanguageToggles();
}

void ProfileManager::SetProfileDetailsForGuest() {
  auto& services = Services();
  services.log.Info("GUEST PROFILE");

  const std::string storedName = services.prefs.GetString("userName");
  SetText(gameplayManager->playerNameText, storedName);
  SetText(gameplayManager->coinsAmountText, GetCoinsTransaction::totalAmount);

  SetMoneyObjects(false);

  SetText(userName, storedName);
  SetText(fullName, std::string{});
  SetText(mobNo, std::string{});
  SetText(state, std::string{});
  SetText(emailId, std::string{});

  SetLanguageToggles();
}

void ProfileManager::SetMoneyObjects(bool rupees) {
  Show(gameplayManager->rupeePrice, rupees);
  Show(gameplayManager->rupeeJackpot, rupees);
  Show(gameplayManager->rupeeTextObj, rupees);
  Show(gameplayManager->coinPrice, !rupees);
  Show(gameplayManager->coinJackpot, !rupees);
  Show(gameplayManager->coinTextObj, !rupees);
}

void ProfileManager::SetLanguageToggles() {
  // The firing setter on purpose: a toggle that changes runs SelectLanguage like a tap.
  enLanguageToggle->SetIsOn(languageManager->gameLang == LanguageCode::EN);
  hiLanguageToggle->SetIsOn(languageManager->gameLang == LanguageCode::HI);
}

void ProfileManager::SelectLanguage(const std::string& language) {
  languageManager->setLanguage(language);
  Services().prefs.SetInt("IsLanguageSet", 1);
  if (quizManager != nullptr) {
    quizManager->QuizLanguageConverstion();
  }
}
