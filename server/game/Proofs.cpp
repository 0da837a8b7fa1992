/*
 * Builds the replies that let players check the numbers of their own entries and contests. Entry
 * and Contest both load the row, refuse it if it belongs to another player, then write the stored
 * facts followed by the day's commitment and seed through WriteDayOf. The JSON is written in
 * sequence, so a Key must be followed by its value and each Begin closed by its End. Nothing is
 * changed in the database.
 */
#include "server/game/Proofs.h"

#include "server/db/Statement.h"
#include "server/game/ApiError.h"
#include "server/game/Contests.h"
#include "server/game/DaySeeds.h"
#include "server/game/JsonOut.h"

namespace vserver {

namespace {
// Writes its fields into the object the caller has open. A day with nothing public keeps the same
// keys with null values, so the reply has one shape before and after.
void WriteDayOf(JsonOut& out, DaySeeds& seeds, const std::string& date) {
    auto day = seeds.Public(date);
    if (day) {
        DaySeeds::WriteDay(out, *day);
    } else {
        out.Field("Date", date).Key("Commitment").Null().Key("Seed").Null();
    }
}

// Reads six neighbouring columns from index first on, so the SELECT must list b1 to b5 and r1
// together: Entry's row has them at 4, a draws row at 0.
void WriteNumbers(JsonOut& out, Statement& q, int first) {
    static constexpr const char* keys[] = {"B1", "B2", "B3", "B4", "B5", "R1"};
    for (int i = 0; i < 6; ++i) out.Field(keys[i], q.Int(first + i));
}
}  // namespace

Reply Proofs::Entry(std::int64_t userId, std::int64_t entryId) {
    auto q = ctx.db.Prepare(
        "SELECT user_id, coin_value, game_type, game_category, b1, b2, b3, b4, b5, r1, proof_date, proof_subject, "
        "game_date, paid, saved, settled, quiz_submitted, is_correct, amount_won, draw_id FROM entries WHERE id = ?");
    q.Bind(entryId);
    // A missing id answers not found and another player's entry forbidden; both end the call
    // before any output is built.
    if (!q.Step()) throw ApiError::NotFound("entry");
    if (q.Int(0) != userId) throw ApiError::Forbidden();
    DaySeeds seeds(ctx);
    const int category = static_cast<int>(q.Int(3));
    JsonOut out;
    out.Begin().Field("Status", "OK").Field("Scheme", "vandrel-draw-1").Key("Result").Begin();
    out.Field("UserNumberId", entryId)
        .Field("CoinValue", q.Int(1))
        .Field("GameType", q.Int(2))
        .Field("GameCategory", category);
    WriteNumbers(out, q, 4);
    // A correct answer is reported only once the quiz was submitted, so both flags must be set.
    out.Field("Subject", q.Text(11))
        .FlagField("IsPaid", q.Int(13) != 0)
        .FlagField("IsSaved", q.Int(14) != 0)
        .FlagField("IsSettled", q.Int(15) != 0)
        .FlagField("IsCorrectAnswer", q.Int(16) != 0 && q.Int(17) != 0)
        .Field("AmountWon", q.Int(18));
    out.Key("Numbers").Begin();
    // An entry without a proof date of its own falls back to its game date.
    WriteDayOf(out, seeds, q.Text(10).empty() ? q.Text(12) : q.Text(10));
    out.End();
    // The combination the entry was matched against: its day's Seen one, or the Blind draw that
    // settled it.
    out.Key("Winning");
    // Category 1 looks its draw up by game date, the others by the stored draw id. The parameter
    // bound below has to follow the same choice, being a text in one case and a number in the
    // other.
    auto w = ctx.db.Prepare(category == 1
                                ? "SELECT b1, b2, b3, b4, b5, r1, draw_date, kind FROM draws WHERE kind = 'seen' AND "
                                  "draw_date = ?"
                                : "SELECT b1, b2, b3, b4, b5, r1, draw_date, kind FROM draws WHERE id = ?");
    if (category == 1)
        w.Bind(q.Text(12));
    else
        w.Bind(q.Int(19));
    if (w.Step()) {
        out.Begin();
        WriteNumbers(out, w, 0);
        out.Field("Subject", w.Text(7));
        WriteDayOf(out, seeds, w.Text(6));
        out.End();
    } else {
        out.Null();
    }
    out.End().End();
    return {200, out.Text()};
}

// The subject is derived from the contest id here, where Entry reads a stored one.
Reply Proofs::Contest(std::int64_t userId, std::int64_t contestId) {
    auto q = ctx.db.Prepare(
        "SELECT user_id, coin_value, game_type, condition, amount_won, paid, completed, proof_date FROM contests "
        "WHERE id = ?");
    q.Bind(contestId);
    if (!q.Step()) throw ApiError::NotFound("contest");
    if (q.Int(0) != userId) throw ApiError::Forbidden();
    DaySeeds seeds(ctx);
    JsonOut out;
    out.Begin().Field("Status", "OK").Field("Scheme", "vandrel-draw-1").Key("Result").Begin();
    out.Field("ContestId", contestId)
        .Field("CoinValue", q.Int(1))
        .Field("GameType", q.Int(2))
        .Field("Condition", q.Int(3))
        .Field("AmountWon", q.Int(4))
        .FlagField("IsPaid", q.Int(5) != 0)
        .FlagField("IsGameCompleted", q.Int(6) != 0)
        .Field("DuelMax", ctx.settings.duelMax)
        .Field("Subject", engine::DrawProof::ContestSubject(contestId));
    out.Key("Numbers").Begin();
    // A contest without a date gets the same three keys, with an empty Date, and no day is looked
    // up.
    if (q.Text(7).empty())
        out.Field("Date", "").Key("Commitment").Null().Key("Seed").Null();
    else
        WriteDayOf(out, seeds, q.Text(7));
    out.End();
    // Called while Result is still open, so that what it writes lands inside that object.
    Contests::WriteSets(ctx, out, contestId, "IsGameWon");
    out.End().End();
    return {200, out.Text()};
}

}  // namespace vserver
