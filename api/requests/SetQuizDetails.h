#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace api {

// Body of the quiz submission.
struct SetQuizDetails {
    std::int32_t UserNumberId = 0;
    std::int32_t QuestionId = 0;
    std::optional<std::string> QuestionName;
    std::optional<std::string> GivenAnswer;
    bool IsCorrectAnswer = false;

    // Both identifiers arrive as texts; without two decimal integers there is
    // no body to send.
    static std::optional<SetQuizDetails> Make(const std::optional<std::string>& userNumberId,
                                              const std::optional<std::string>& questionId,
                                              std::optional<std::string> questionName,
                                              std::optional<std::string> givenAnswer, bool isCorrectAnswer);

    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("UserNumberId", UserNumberId);
        visit("QuestionId", QuestionId);
        visit("QuestionName", QuestionName);
        visit("GivenAnswer", GivenAnswer);
        visit("IsCorrectAnswer", IsCorrectAnswer);
    }
};

// Body of one quiz answer, judged as it is given.
struct AnswerQuestionDetails {
    std::int32_t UserNumberId = 0;
    std::int32_t QuestionId = 0;
    std::optional<std::string> GivenAnswer;

    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("UserNumberId", UserNumberId);
        visit("QuestionId", QuestionId);
        visit("GivenAnswer", GivenAnswer);
    }
};

}  // namespace api
