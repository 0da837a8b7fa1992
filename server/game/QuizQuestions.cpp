/*
 * Draws distinct random rows of the question bank and answers them as one JSON object, each
 * question in English and Hindi with the name of its answer option. For a known player the ids
 * first go to QuizJudge, which later judges the quiz against them. Without a user nothing is
 * recorded.
 */
#include "server/game/QuizQuestions.h"

#include "server/game/JsonOut.h"
#include "server/game/QuestionBank.h"
#include "server/game/QuizJudge.h"

namespace vserver {

Reply QuizQuestions::Pick(GameContext& ctx, std::optional<std::int64_t> userId) {
    const auto& bank = QuestionBank::All();
    auto picked = ctx.random.Distinct(perQuiz, 0, static_cast<int>(bank.size()) - 1);
    if (userId) {
        std::vector<int> ids;
        // The picks are positions in the bank, while the judge is given question ids.
        for (int index : picked) ids.push_back(bank[static_cast<std::size_t>(index)].id);
        QuizJudge(ctx).RecordIssued(*userId, ids);
    }
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Results").BeginArray();
    for (int index : picked) {
        const Question& q = bank[static_cast<std::size_t>(index)];
        out.Begin()
            .Field("QuestionId", q.id)
            .Field("QuestionName", q.name)
            .Field("Option1", q.options[0])
            .Field("Option2", q.options[1])
            .Field("Option3", q.options[2])
            .Field("Answer", "Option" + std::to_string(q.answer))
            .Field("QuestionNameHindi", q.nameHindi)
            .Field("Option1Hindi", q.optionsHindi[0])
            .Field("Option2Hindi", q.optionsHindi[1])
            .Field("Option3Hindi", q.optionsHindi[2])
            .End();
    }
    out.EndArray().End();
    return {200, out.Text()};
}

}  // namespace vserver
