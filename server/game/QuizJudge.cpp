/*
 * Turns the texts a player submits back into bank questions and option indexes, and decides from
 * those and from the answers stored in quiz_issued whether a quiz passes. RecordIssued files each
 * fetch as a numbered batch, Answer writes an answer and its entry onto one of those rows, and
 * Judge later reads the whole submission and lets stored answers win over it. In the answer column
 * -2 marks a question still open, -1 one left unanswered, and 0 to 2 the chosen option, one less
 * than the bank's 1 to 3.
 */
#include "server/game/QuizJudge.h"

#include "server/db/Statement.h"
#include "server/game/ApiError.h"
#include "server/game/QuestionBank.h"

#include "i18n/QuickUnicodeToKrutidev.h"

#include <algorithm>
#include <string_view>

namespace vserver {

namespace {

// Compared byte for byte with what the client sends, so the spelling has to stay as it is.
constexpr std::string_view kNotAnswered = "Not Answred";

// One bank question with every text a client may send for it.
struct Known {
    // Points into the vector that QuestionBank::All() returns by reference, which must therefore
    // outlive this table.
    const Question* question;
    std::vector<std::string> names;       // English, Hindi
    std::vector<std::string> options[3];  // English, Hindi, Krutidev of the Hindi
};

// Built on the first call and unchanged afterwards, so the Known pointers held in pools and
// results stay valid, and the Krutidev conversion is done once per option.
const std::vector<Known>& KnownQuestions() {
    static const std::vector<Known> known = [] {
        std::vector<Known> all;
        for (const Question& q : QuestionBank::All()) {
            Known k{&q, {q.name, q.nameHindi}, {}};
            for (int o = 0; o < 3; ++o) {
                k.options[o] = {q.options[o], q.optionsHindi[o],
                                i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(q.optionsHindi[o])};
            }
            all.push_back(std::move(k));
        }
        return all;
    }();
    return known;
}

// `text` from `pos` on starts with `part`, which ends at the end or at a ",".
bool TakesPart(std::string_view text, std::size_t pos, std::string_view part, std::size_t& next) {
    // An empty text would match anywhere, so a bank question with a blank form can never be read
    // by it.
    if (part.empty() || text.substr(pos, part.size()) != part) return false;
    const std::size_t end = pos + part.size();
    if (end == text.size()) {
        next = end;
        return true;
    }
    if (text[end] != ',') return false;
    // Skips the comma: in "A,B" the part "A" ends at 1 and the next one starts at 2. For "A," that
    // start is already the end of the text, which is why both readers also refuse a trailing
    // comma.
    next = end + 1;
    return true;
}

// Splits the joined question texts into distinct known questions (texts may hold commas
// themselves, so every way of reading them is tried).
bool ReadQuestions(std::string_view text, std::size_t pos, const std::vector<const Known*>& pool,
                   std::vector<const Known*>& out) {
    // Tested before the count below, so a text of exactly three questions is accepted. One or two
    // are accepted as well; Judge turns those down later with a count.
    if (pos == text.size()) return !out.empty() && text.back() != ',';
    if (static_cast<int>(out.size()) == QuizJudge::questionsPerQuiz) return false;
    for (const Known* k : pool) {
        // A question named twice would otherwise count twice towards the pass.
        if (std::find(out.begin(), out.end(), k) != out.end()) continue;
        for (const std::string& name : k->names) {
            std::size_t next = 0;
            if (!TakesPart(text, pos, name, next)) continue;
            out.push_back(k);
            // If the rest cannot be read after this choice, the question is taken back and the
            // next reading is tried.
            if (ReadQuestions(text, next, pool, out)) return true;
            out.pop_back();
        }
    }
    return false;
}

// Reads one answer per question, in order: the option it names (-1 for no answer).
bool ReadAnswers(std::string_view text, std::size_t pos, const std::vector<const Known*>& questions,
                 std::vector<int>& out) {
    if (out.size() == questions.size()) return pos == text.size() && (text.empty() || text.back() != ',');
    const Known& k = *questions[out.size()];
    // The right option first: where two options read alike, the player is not blamed for it.
    const int right = k.question->answer - 1;
    // With answer 3, right is 2 and the order is 2, 0, 1.
    int order[] = {right, (right + 1) % 3, (right + 2) % 3};
    for (int o : order) {
        for (const std::string& form : k.options[o]) {
            std::size_t next = 0;
            if (!TakesPart(text, pos, form, next)) continue;
            out.push_back(o);
            if (ReadAnswers(text, next, questions, out)) return true;
            out.pop_back();
        }
    }
    std::size_t next = 0;
    // Tried last. The -1 it stores equals no option index, so it can never count as right.
    if (TakesPart(text, pos, kNotAnswered, next)) {
        out.push_back(-1);
        if (ReadAnswers(text, next, questions, out)) return true;
        out.pop_back();
    }
    return false;
}

}  // namespace

// Keeps the newest batches: with 7 as the highest and batchesKept 3, those above 4, so 5, 6 and 7.
// A player without rows gets an empty list, which Judge takes as leave to use the whole bank.
std::vector<int> QuizJudge::Candidates(std::int64_t userId) {
    std::vector<int> ids;
    auto q = ctx.db.Prepare(
        "SELECT question_id FROM quiz_issued WHERE user_id = ? AND batch > "
        "(SELECT COALESCE(MAX(batch), 0) FROM quiz_issued WHERE user_id = ?) - ?");
    q.Bind(userId).Bind(userId).Bind(batchesKept);
    while (q.Step()) ids.push_back(static_cast<int>(q.Int(0)));
    return ids;
}

void QuizJudge::RecordIssued(std::int64_t userId, const std::vector<int>& questionIds) {
    auto last = ctx.db.Prepare("SELECT COALESCE(MAX(batch), 0) FROM quiz_issued WHERE user_id = ?");
    last.Bind(userId);
    last.Step();
    const std::int64_t batch = last.Int(0) + 1;
    for (int id : questionIds) {
        ctx.db.Prepare("INSERT INTO quiz_issued (user_id, question_id, batch, issued_at) VALUES (?, ?, ?, ?)")
            .Bind(userId)
            .Bind(id)
            .Bind(batch)
            .Bind(ctx.clock.Now())
            .Run();
    }
    // Drops what Candidates no longer counts: after batch 8 is stored, batches up to 5 go and 6 to
    // 8 stay. Answers stored on the dropped rows go with them.
    ctx.db.Prepare("DELETE FROM quiz_issued WHERE user_id = ? AND batch <= ?")
        .Bind(userId)
        .Bind(batch - batchesKept)
        .Run();
}

// The verdict starts as failed and each early return only adds a reason; passed is set in one
// place, at the end.
QuizJudge::Verdict QuizJudge::Judge(std::int64_t userId, const Entries::Quiz& quiz) {
    const std::vector<int> issued = Candidates(userId);
    std::vector<const Known*> pool;
    for (const Known& k : KnownQuestions()) {
        if (issued.empty() || std::find(issued.begin(), issued.end(), k.question->id) != issued.end()) {
            pool.push_back(&k);
        }
    }
    Verdict verdict;
    std::vector<const Known*> questions;
    if (!ReadQuestions(quiz.questionName, 0, pool, questions)) {
        verdict.reason =
            issued.empty() ? "its questions are not in the bank" : "its questions were not issued to the player";
        return verdict;
    }
    // ReadQuestions succeeds only with at least one question, so front() exists here.
    if (questions.front()->question->id != quiz.questionId) {
        verdict.reason = "its first question is not question " + std::to_string(quiz.questionId);
        return verdict;
    }
    std::vector<int> answers;
    if (!ReadAnswers(quiz.givenAnswer, 0, questions, answers)) {
        verdict.reason = "its answers are not options of its questions";
        return verdict;
    }
    // The questions answered during the quiz are the quiz: a submission may not leave them out.
    auto answered =
        ctx.db.Prepare("SELECT question_id FROM quiz_issued WHERE entry_id = ? AND user_id = ? AND answer <> -2");
    answered.Bind(quiz.userNumberId).Bind(userId);
    while (answered.Step()) {
        const auto id = answered.Int(0);
        if (std::none_of(questions.begin(), questions.end(), [id](const Known* k) { return k->question->id == id; })) {
            verdict.reason = "question " + std::to_string(id) + " was answered during the quiz but not submitted";
            return verdict;
        }
    }
    // An answer judged as it was given is the one that counts, whatever the submission says.
    for (std::size_t i = 0; i < questions.size(); ++i) {
        auto given = ctx.db.Prepare(
            "SELECT answer, entry_id FROM quiz_issued WHERE user_id = ? AND question_id = ? AND answer <> -2 ORDER BY "
            "batch DESC LIMIT 1");
        given.Bind(userId).Bind(questions[i]->question->id);
        const bool recorded = given.Step();
        if (recorded && given.Int(1) != quiz.userNumberId) {
            // One quiz, one game: its answers do not pass another entry.
            verdict.reason = "question " + std::to_string(questions[i]->question->id) + " was answered for entry " +
                             std::to_string(given.Int(1));
            return verdict;
        }
        // The stored answer replaces the submitted one before counting. The note about the
        // difference stays in front of the count if the quiz fails, and is cleared if it passes.
        if (recorded && given.Int(0) != answers[i]) {
            if (verdict.reason.empty()) verdict.reason = "an answer differs from the one given during the quiz; ";
            answers[i] = static_cast<int>(given.Int(0));
        }
        verdict.right += answers[i] == questions[i]->question->answer - 1 ? 1 : 0;
    }
    // A quiz runs to its third question unless the first two were both wrong.
    if (static_cast<int>(questions.size()) != questionsPerQuiz || verdict.right < rightToPass) {
        verdict.reason += std::to_string(verdict.right) + " right of " + std::to_string(questions.size());
        return verdict;
    }
    verdict.passed = true;
    verdict.reason.clear();
    return verdict;
}

QuizJudge::AnswerVerdict QuizJudge::Answer(std::int64_t userId, std::int64_t entryId, int questionId,
                                           const std::string& given) {
    const auto find = [](std::int64_t id) -> const Known* {
        for (const Known& k : KnownQuestions()) {
            if (k.question->id == id) return &k;
        }
        return nullptr;
    };
    const Known* known = find(questionId);
    // The question's live issue; one already answered comes first, so its answer stays the one.
    auto row = ctx.db.Prepare(
        "SELECT batch, answer, entry_id FROM quiz_issued WHERE user_id = ? AND question_id = ? AND batch > "
        "(SELECT COALESCE(MAX(batch), 0) FROM quiz_issued WHERE user_id = ?) - ? ORDER BY answer DESC, batch DESC "
        "LIMIT 1");
    // The open mark -2 is lower than any stored answer, so sorting by answer downwards puts an
    // answered issue ahead of an open one, even of a newer batch.
    row.Bind(userId).Bind(questionId).Bind(userId).Bind(batchesKept);
    if (known == nullptr || !row.Step()) {
        throw ApiError(200, "QuestionNotIssued", "the question was not given to the player");
    }
    AnswerVerdict verdict;
    int option = static_cast<int>(row.Int(1));
    if (option != -2) {
        // A second answer changes nothing and learns nothing new.
        verdict.repeated = true;
        // The tally below then covers the entry that holds the stored answer, not the one named in
        // this call.
        entryId = row.Int(2);
    } else {
        const std::int64_t batch = row.Int(0);
        auto count = ctx.db.Prepare("SELECT COUNT(*) FROM quiz_issued WHERE entry_id = ? AND answer <> -2");
        count.Bind(entryId);
        count.Step();
        if (count.Int(0) >= questionsPerQuiz) throw ApiError(200, "QuizComplete", "the entry has all its answers");
        std::vector<int> read;
        // With a single question in the list, a text holding two joined answers is refused.
        if (!ReadAnswers(given, 0, {known}, read)) {
            throw ApiError(400, "InvalidAnswer", "the answer is no option of the question");
        }
        option = read.front();
        ctx.db
            .Prepare(
                "UPDATE quiz_issued SET answer = ?, entry_id = ? WHERE user_id = ? AND question_id = ? AND batch = ?")
            .Bind(option)
            .Bind(entryId)
            .Bind(userId)
            .Bind(questionId)
            .Bind(batch)
            .Run();
    }
    verdict.correct = option == known->question->answer - 1;
    // Runs after the update, so the new answer is included. Unanswered questions, and ones no
    // longer in the bank, count as wrong.
    auto tally = ctx.db.Prepare("SELECT question_id, answer FROM quiz_issued WHERE entry_id = ? AND answer <> -2");
    tally.Bind(entryId);
    while (tally.Step()) {
        const Known* q = find(tally.Int(0));
        (q != nullptr && tally.Int(1) == q->question->answer - 1 ? verdict.right : verdict.wrong) += 1;
    }
    return verdict;
}

}  // namespace vserver
