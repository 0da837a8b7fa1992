/*
 * Finds a question's right option in the server's own bank, where answers count from 1: a stored 3
 * comes back as 2.
 */
#include "testkit/QuizKey.h"

#include "server/game/QuestionBank.h"

#include <charconv>

namespace testkit {

int RightOption(const std::string& questionId) {
    int id = 0;
    const auto [end, error] = std::from_chars(questionId.data(), questionId.data() + questionId.size(), id);
    // The whole text must be a number: "12x" gives -1.
    if (error != std::errc{} || end != questionId.data() + questionId.size()) return -1;
    for (const vserver::Question& q : vserver::QuestionBank::All()) {
        if (q.id == id) return q.answer - 1;
    }
    return -1;
}

}  // namespace testkit
