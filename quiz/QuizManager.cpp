#include "quiz/QuizManager.h"

#include <charconv>

#include "api/API.h"
#include "api/QuizDetails.h"
#include "core/QuickData.h"
#include "engine/Input.h"
#include "engine/Services.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "i18n/I18N.h"
#include "i18n/LanguageCode.h"
#include "i18n/QuickUnicodeToKrutidev.h"

namespace {

std::optional<i18n::LanguageCode> CurrentLanguage(const i18n::I18N* manager) {
  return manager != nullptr ? std::optional<i18n::LanguageCode>(manager->gameLang()) : std::nullopt;
}

const char* const kQuestionKeys[] = {"QuestionId", "QuestionName", "Option1", "Option2", "Option3"};
const char* const kHindiKeys[] = {"QuestionNameHindi", "Option1Hindi", "Option2Hindi", "Option3Hindi"};
const char* const kMathsKey = "IsMaths";

std::string RowText(const api::RowMap::mapped_type& row, const std::string& key) {
  auto it = row.find(key);
  return it == row.end() ? std::string{} : it->second.value_or(std::string{});
}

}  // namespace

const engine::FieldTable<QuizManager>& QuizManager::Fields() {
  static const engine::FieldTable<QuizManager> table =
      engine::FieldTable<QuizManager>()
          .Field("question", &QuizManager::question)
          .List("quizQuestionsPanel", &QuizManager::quizQuestionsPanel, "quizQuestionsPanel")
          .List("quizTimers", &QuizManager::quizTimers)
          .List("options", &QuizManager::options, "options")
          .Ref("quizPanel", &QuizManager::quizPanel);
  return table;
}

bool QuizManager::IsMathsQuestion(const std::string& hindiText) {
  return hindiText.find_first_of("<>-*\\/=|") != std::string::npos;
}

void QuizManager::Start() {
  api::QuizDetails::attendedQuizDict.clear();
  GetQuizQuestionFromServer();
  const std::string length = GeneralFormat(data != nullptr ? data->quizDuration : 0.0f);
  for (engine::Label* timer : quizTimers) {
    timer->text = length;
  }
}

std::string QuizManager::GeneralFormat(float value) {
  // Shortest text that reads back as the same float: 10 shows "10", 7.5 shows "7.5".
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc{} ? std::string(buffer, end) : std::string{};
}

void QuizManager::Update() {
  if (engine::Input::GetKeyDown(engine::Key::Space)) {
    GetQuizQuestionFromServer();
  }
}

void QuizManager::GetQuizQuestionFromServer() {
  StartTask(api::API::GetQuizQuestionsEnumerator([this](api::RowMap& table) { OnQuizDelegate(table); },
                                                 [this] { SetLocalQuizQuestion(); }));
}

void QuizManager::SetLocalQuizQuestion() {
  const std::size_t count = questionsList.size();
  if (count == 0 || options0List.size() < count || options1List.size() < count ||
      options2List.size() < count) {
    Services().log->Warning("Built-in quiz bank is empty or uneven; no question shown");
    return;
  }
  randomQuestionIndex = Services().random->Range(0, static_cast<int>(count));
  const auto at = static_cast<std::size_t>(randomQuestionIndex);
  question->text = questionsList[at];
  const std::string* texts[] = {&options0List[at], &options1List[at], &options2List[at]};
  for (std::size_t i = 0; i < options.size() && i < 3; ++i) {
    options[i]->text = *texts[i];
  }
}

void QuizManager::OnQuizDelegate(const api::RowMap& delegateDict) {
  quizDict.clear();
  const int count = static_cast<int>(delegateDict.size());
  for (int i = 0; i < count; ++i) {
    auto rowIt = delegateDict.find(i);
    if (rowIt == delegateDict.end()) {
      continue;
    }
    const auto& row = rowIt->second;
    std::map<std::string, std::string> entry;
    const bool maths = IsMathsQuestion(RowText(row, "QuestionNameHindi"));
    for (const char* key : kQuestionKeys) {
      entry[key] = RowText(row, key);
    }
    const std::string answer = RowText(row, "Answer");
    entry["Answer"] = answer.empty() ? std::string{} : answer.substr(answer.size() - 1);
    for (const char* key : kHindiKeys) {
      const std::string text = RowText(row, key);
      entry[key] = maths ? text : i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(text);
    }
    entry[kMathsKey] = maths ? "True" : "False";
    quizDict[i] = std::move(entry);
  }
  QuizLanguageConverstion();
}

void QuizManager::QuizLanguageConverstion() {
  const auto language = CurrentLanguage(languageManager);
  const bool english = language == i18n::LanguageCode::EN;
  const bool hindi = language == i18n::LanguageCode::HI;
  if (!english && !hindi) {
    return;
  }
  for (auto& [index, entry] : quizDict) {
    if (index < 0 || index >= static_cast<int>(quizModels.size())) {
      continue;  // more questions than panels: the extra ones have nowhere to go
    }
    QuizModel& model = quizModels[static_cast<std::size_t>(index)];
    const bool maths = entry[kMathsKey] == "True";
    const std::string& font = (english || maths) ? enFontAsset : hiFontAsset;
    const char* questionKey = english ? "QuestionName" : "QuestionNameHindi";
    const char* optionKeys[] = {english ? "Option1" : "Option1Hindi", english ? "Option2" : "Option2Hindi",
                                english ? "Option3" : "Option3Hindi"};
    if (model.question != nullptr) {
      model.question->font = font;
      model.question->text = entry[questionKey];
    }
    for (std::size_t o = 0; o < model.options.size() && o < 3; ++o) {
      auto* label = model.options[o]->gameObject->GetComponentInChildren<engine::Label>();
      if (label != nullptr) {
        label->font = font;
        label->text = entry[optionKeys[o]];
      }
    }
    // An answer that is not 1..3 would point past the options; it reveals no option instead.
    const std::string& answer = entry["Answer"];
    const int number = (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '3') ? answer[0] - '0' : 0;
    model.correctOptionIndex = number - 1;
  }
}
