#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/RowMap.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "quiz/QuizModel.h"

namespace core {
struct QuickData;
}  // namespace core
namespace i18n {
class I18N;
}  // namespace i18n

// The timed quiz in front of number picking. This cut fetches the questions, converts them for
// both languages and falls back to the built-in bank; the question flow comes with the quiz issue.
class QuizManager : public engine::Behaviour {
 public:
  using QuestionTable = std::map<int, std::map<std::string, std::string>>;

  core::QuickData* data = nullptr;
  i18n::I18N* languageManager = nullptr;
  // Fonts for Latin and Krutidev text.
  std::string enFontAsset;
  std::string hiFontAsset;

  engine::GameObject* quizPanel = nullptr;
  std::vector<engine::GameObject*> quizQuestionsPanel;
  std::vector<engine::Label*> quizTimers;

  // The single-question view the built-in fallback writes into.
  engine::Label* question = nullptr;
  std::vector<engine::Label*> options;

  // The built-in question bank, parallel lists authored with the screen.
  std::vector<std::string> questionsList;
  std::vector<std::string> options0List;
  std::vector<std::string> options1List;
  std::vector<std::string> options2List;
  std::vector<std::int32_t> correctOptionIndexList;
  int randomQuestionIndex = 0;

  std::vector<QuizModel> quizModels;
  bool isQuizSuccess = false;
  QuestionTable quizDict;

  // The fields the screen builder binds by name; also the driver's targets.
  static const engine::FieldTable<QuizManager>& Fields();

  void Start() override;
  void Update() override;

  void GetQuizQuestionFromServer();
  void SetLocalQuizQuestion();
  void OnQuizDelegate(const api::RowMap& delegateDict);
  void QuizLanguageConverstion();

  // True when the Hindi text holds one of the characters that mark a maths question.
  static bool IsMathsQuestion(const std::string& hindiText);
  // A number as the countdown labels show it.
  static std::string GeneralFormat(float value);
};
