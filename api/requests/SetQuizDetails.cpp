/*
 * Builds a quiz submission from two identifier texts, two free texts and the verdict, refusing the
 * whole body with nullopt if either identifier does not parse.
 */
#include "api/requests/SetQuizDetails.h"

#include "api/requests/DecimalText.h"

#include <utility>

namespace api {

std::optional<SetQuizDetails> SetQuizDetails::Make(const std::optional<std::string>& userNumberId,
                                                   const std::optional<std::string>& questionId,
                                                   std::optional<std::string> questionName,
                                                   std::optional<std::string> givenAnswer, bool isCorrectAnswer) {
    auto entry = DecimalText::ParseInt32(userNumberId);
    auto question = DecimalText::ParseInt32(questionId);
    // No 0 stands in for a bad identifier here, as it does in a coin transaction; absent question
    // or answer texts are accepted.
    if (!entry || !question) return std::nullopt;
    SetQuizDetails details;
    details.UserNumberId = *entry;
    details.QuestionId = *question;
    details.QuestionName = std::move(questionName);
    details.GivenAnswer = std::move(givenAnswer);
    details.IsCorrectAnswer = isCorrectAnswer;
    return details;
}

}  // namespace api
