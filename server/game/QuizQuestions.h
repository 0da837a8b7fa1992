#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <cstdint>
#include <optional>

namespace vserver {

// Three different questions from the bank for one quiz.
class QuizQuestions {
public:
    static constexpr int perQuiz = 3;
    // A signed-in player's questions are remembered: only those count when the quiz is judged.
    static Reply Pick(GameContext& ctx, std::optional<std::int64_t> userId = std::nullopt);
};

}  // namespace vserver
