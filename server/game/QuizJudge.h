#pragma once

#include "server/game/Entries.h"
#include "server/game/GameContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vserver {

// Judges a submitted quiz from the bank instead of taking the client's word for it. The client
// names its questions by their texts joined with "," (the first one also by its identifier) and
// its answers by the option texts as it showed them, joined the same way: English, Unicode Hindi,
// or the Krutidev form of the Hindi (what a Hindi question shows), or "Not Answred".
class QuizJudge {
public:
    static constexpr int questionsPerQuiz = 3;
    static constexpr int rightToPass = 2;
    // Batches of issued questions that still count: a second fetch may pass the first in flight.
    static constexpr int batchesKept = 3;
    static constexpr int notAnswered = -1;  // "Not Answred": a question whose time ran out

    struct Verdict {
        bool passed = false;
        int right = 0;
        std::string reason;  // why it failed; empty for a pass
    };

    explicit QuizJudge(GameContext& context) : ctx(context) {}

    Verdict Judge(std::int64_t userId, const Entries::Quiz& quiz);

    struct AnswerVerdict {
        bool correct = false;
        int right = 0;  // of the entry's answers so far
        int wrong = 0;
        bool repeated = false;  // the question had its answer already; this is that one's verdict
    };
    // One answer of an issued question, judged now and kept: the first answer counts, and the
    // submission of the quiz is judged with it. Throws ApiError for what cannot be filed.
    AnswerVerdict Answer(std::int64_t userId, std::int64_t entryId, int questionId, const std::string& given);
    // Questions of the player's batches that still count, so a fetch hands out none of them again.
    std::vector<int> LiveQuestions(std::int64_t userId) { return Candidates(userId); }
    // Remembers the questions a signed-in player was given.
    void RecordIssued(std::int64_t userId, const std::vector<int>& questionIds);

private:
    // The questions that count for this player: those issued to them, or the whole bank when
    // they never asked with their token.
    std::vector<int> Candidates(std::int64_t userId);

    GameContext& ctx;
};

}  // namespace vserver
