/*
 * Holds the state of the quiz in static members: the questions, the result of a submission and the
 * account of what was attended and answered. Reset empties all of it in one go, and Visit offers
 * every field by name, including the two row maps, whose rows can then be looked up one by one.
 */
#pragma once

#include "api/records/RowMap.h"

#include <cstdint>
#include <optional>
#include <string>

namespace api {

// Shared by the question and submission calls and the quiz. The two maps are
// single objects for the whole process: the quiz holds them by reference.
struct QuizDetails {
    // Separate from postStatus, so the status of one call doesn't overwrite that of the other.
    static inline std::optional<std::string> getStatus;
    static inline std::int32_t questionsListCount = 0;
    static inline RowMap questionsDict;
    static inline std::optional<std::string> postStatus;
    static inline std::int32_t amountWon = 0;
    static inline std::int32_t gameCategory = 0;
    static inline std::optional<std::string> quesId;
    static inline std::optional<std::string> attendedQuestions;
    static inline std::optional<std::string> attendedQuesIds;
    static inline std::optional<std::string> givenAnswers;
    static inline RowMap attendedQuizDict;
    static inline std::int32_t noOfRightAnswer = 0;

    static void Reset() {
        getStatus.reset();
        questionsListCount = 0;
        // Clearing empties the map but keeps the object, so references to the map stay valid.
        // References and iterators to its rows don't survive this.
        questionsDict.clear();
        postStatus.reset();
        amountWon = 0;
        gameCategory = 0;
        quesId.reset();
        attendedQuestions.reset();
        attendedQuesIds.reset();
        givenAnswers.reset();
        attendedQuizDict.clear();
        noOfRightAnswer = 0;
    }

    // A field missing from this list can't be read by name, even though it is declared and reset
    // above.
    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("getStatus", getStatus);
        visit("questionsListCount", questionsListCount);
        visit("questionsDict", questionsDict);
        visit("postStatus", postStatus);
        visit("amountWon", amountWon);
        visit("gameCategory", gameCategory);
        visit("quesId", quesId);
        visit("attendedQuestions", attendedQuestions);
        visit("attendedQuesIds", attendedQuesIds);
        visit("givenAnswers", givenAnswers);
        visit("attendedQuizDict", attendedQuizDict);
        visit("noOfRightAnswer", noOfRightAnswer);
    }
};

}  // namespace api
