/*
 * Draws three random questions for a quiz and answers them as JSON in both languages. For a
 * signed-in player it first leaves out the questions still live, then records the new ones through
 * QuizJudge, which later judges against that record.
 */
#include "server/game/QuizQuestions.h"

#include "server/game/JsonOut.h"
#include "server/game/QuestionBank.h"
#include "server/game/QuizJudge.h"

#include <algorithm>

namespace vserver {

Reply QuizQuestions::Pick(GameContext& ctx, std::optional<std::int64_t> userId) {
    const auto& bank = QuestionBank::All();
    // A signed-in player gets none of the questions that still count for them: each takes one answer.
    std::vector<int> live;
    if (userId) live = QuizJudge(ctx).LiveQuestions(*userId);
    std::vector<int> picked;
    // Draws again until three fit, so the bank must hold at least three questions outside the live
    // ones. With three batches of three live, that takes twelve.
    while (static_cast<int>(picked.size()) < perQuiz) {
        int index = ctx.random.Range(0, static_cast<int>(bank.size()) - 1);
        const int id = bank[static_cast<std::size_t>(index)].id;
        // picked holds positions in the bank, while live holds question ids, so each is compared
        // with its own kind.
        if (std::find(picked.begin(), picked.end(), index) != picked.end()) continue;
        if (std::find(live.begin(), live.end(), id) != live.end()) continue;
        picked.push_back(index);
    }
    if (userId) {
        std::vector<int> ids;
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
