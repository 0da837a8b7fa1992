#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

namespace vserver {

// Three different questions from the bank for one quiz.
class QuizQuestions {
public:
    static constexpr int perQuiz = 3;
    static Reply Pick(GameContext& ctx);
};

}  // namespace vserver
