#include "server/game/Entries.h"

#include "server/db/Statement.h"
#include "server/game/ApiError.h"
#include "server/game/DaySeeds.h"
#include "server/game/Draws.h"
#include "server/game/JsonOut.h"
#include "server/game/RewardTable.h"
#include "server/game/StatusReply.h"
#include "server/game/Wallet.h"

#include <algorithm>
#include <vector>

namespace vserver {

namespace {
void CheckStake(const Entries::Stake& s) {
    if (!RewardTable::IsStake(s.coinValue)) throw ApiError::BadRequest("CoinValue must be 100, 200, 500 or 1000");
    if (s.gameType != 0 && s.gameType != 1) throw ApiError::BadRequest("GameType must be 0 or 1");
    if (s.gameCategory != 0 && s.gameCategory != 1) throw ApiError::BadRequest("GameCategory must be 0 or 1");
}
}  // namespace

// An unknown id and another user's entry fail with different errors. Detail and SubmitQuiz call
// this first, so their own queries by id can step without testing for a row.
std::int64_t Entries::OwnedEntry(std::int64_t userId, std::int64_t entryId) {
    auto q = ctx.db.Prepare("SELECT user_id FROM entries WHERE id = ?");
    q.Bind(entryId);
    if (!q.Step()) throw ApiError::NotFound("entry");
    if (q.Int(0) != userId) throw ApiError::Forbidden();
    return entryId;
}

void Entries::OwnedQuizEntry(std::int64_t userId, std::int64_t entryId) {
    OwnedEntry(userId, entryId);
    auto q = ctx.db.Prepare("SELECT quiz_submitted FROM entries WHERE id = ?");
    q.Bind(entryId);
    q.Step();
    if (q.Int(0) != 0) throw ApiError(200, "AlreadySubmitted", "the quiz of this entry was submitted");
}

void Entries::WriteEntry(JsonOut& out, std::int64_t entryId) {
    auto q = ctx.db.Prepare(
        "SELECT id, user_id, coin_value, game_type, game_category, b1, b2, b3, b4, b5, r1, added_on, "
        "is_correct, amount_won, quiz_submitted, settled, saved FROM entries WHERE id = ?");
    q.Bind(entryId);
    q.Step();
    out.Begin()
        .Field("UserNumberId", q.Int(0))
        .Field("UserId", q.Int(1))
        .Field("CoinValue", q.Int(2))
        .Field("GameType", q.Int(3))
        .Field("GameCategory", q.Int(4));
    // A Seen entry has no numbers until its stake is paid.
    static constexpr const char* numberKeys[] = {"B1", "B2", "B3", "B4", "B5", "R1"};
    for (int i = 0; i < 6; ++i) {
        out.Key(numberKeys[i]);
        if (q.IsNull(5 + i))
            out.Null();
        else
            out.Int(q.Int(5 + i));
    }
    out.Field("GameDate", Clock::Iso(q.Int(11)))
        .FlagField("IsCorrectAnswer", q.Int(12) != 0)
        .Field("AmountWon", q.Int(13))
        .FlagField("IsQuizSubmitted", q.Int(14) != 0)
        .FlagField("IsSettled", q.Int(15) != 0)
        .FlagField("IsSaved", q.Int(16) != 0)
        .Field("RefNumber", Wallet::RefNumber('N', q.Int(0)))
        .End();
}

Reply Entries::GetUserNumber(std::int64_t userId, const Stake& stake) {
    CheckStake(stake);
    std::int64_t now = ctx.clock.Now();
    // Today's unpaid entry of this stake is answered again: drawing anew until the numbers match
    // the day's public combination, and paying only then, would win at will.
    auto open = ctx.db.Prepare(
        "SELECT id FROM entries WHERE user_id = ? AND coin_value = ? AND game_type = ? AND game_category = ? "
        "AND paid = 0 AND quiz_submitted = 0 AND settled = 0 AND game_date = ? ORDER BY id DESC LIMIT 1");
    open.Bind(userId).Bind(stake.coinValue).Bind(stake.gameType).Bind(stake.gameCategory).Bind(Clock::Date(now));
    if (open.Step()) {
        std::int64_t entryId = open.Int(0);
        JsonOut out;
        out.Begin().Field("Status", "OK").Key("Result");
        WriteEntry(out, entryId);
        out.End();
        return {200, out.Text()};
    }
    // A Seen entry's numbers decide its outcome against the day's public combination, so they are
    // drawn only when its stake is paid: a player who saw them first would pay only winners.
    // A Blind entry is handed numbers to start from; the player picks, and the draw is to come.
    auto q = ctx.db.Prepare(
        "INSERT INTO entries (user_id, coin_value, game_type, game_category, added_on, game_date) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    q.Bind(userId).Bind(stake.coinValue).Bind(stake.gameType).Bind(stake.gameCategory).Bind(now).Bind(Clock::Date(now));
    q.Run();
    std::int64_t entryId = ctx.db.LastInsertId();
    if (stake.gameCategory == 0) DrawEntryNumbers(entryId);
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result");
    WriteEntry(out, entryId);
    out.End();
    return {200, out.Text()};
}

Reply Entries::SaveUserNumber(std::int64_t userId, const Stake& stake, const std::array<int, 5>& black, int red) {
    CheckStake(stake);
    if (stake.gameCategory != 0) throw ApiError::BadRequest("only Blind numbers are saved");
    // Each number is counted in the whole array and meets itself once, so any count but 1 is a
    // duplicate: in 5, 9, 5, 12, 30 the first 5 counts 2 and the save is refused.
    for (std::size_t i = 0; i < black.size(); ++i) {
        if (black[i] < 1 || black[i] > 68) throw ApiError(400, "InvalidNumbers", "black numbers are 1..68");
        if (std::count(black.begin(), black.end(), black[i]) != 1)
            throw ApiError(400, "InvalidNumbers", "black numbers must differ");
    }
    if (red < 1 || red > 25) throw ApiError(400, "InvalidNumbers", "the red number is 1..25");

    // The entry GetUserNumber opened for this game; the client names it only by its stake. An
    // unpaid entry that was saved before takes the new numbers: it is not in any draw yet.
    auto q = ctx.db.Prepare(
        "SELECT id FROM entries WHERE user_id = ? AND game_category = 0 AND coin_value = ? AND game_type = ? "
        "AND (saved = 0 OR paid = 0) AND quiz_submitted = 0 AND settled = 0 ORDER BY id DESC LIMIT 1");
    q.Bind(userId).Bind(stake.coinValue).Bind(stake.gameType);
    // An entry both saved and paid does not match, so its numbers can no longer change.
    if (!q.Step()) return StatusReply("NoOpenEntry");
    std::int64_t entryId = q.Int(0);
    auto u = ctx.db.Prepare(
        "UPDATE entries SET b1 = ?, b2 = ?, b3 = ?, b4 = ?, b5 = ?, r1 = ?, saved = 1, saved_at = ? WHERE id = ?");
    for (int n : black) u.Bind(n);
    // Saving again moves saved_at forward. Settle takes entries saved strictly before the draw
    // time, so numbers changed after a draw cannot enter it.
    u.Bind(red).Bind(ctx.clock.Now()).Bind(entryId);
    u.Run();
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result");
    WriteEntry(out, entryId);
    out.End();
    return {200, out.Text()};
}

Reply Entries::SubmitQuiz(std::int64_t userId, const Quiz& quiz) {
    if (quiz.questionName.size() > 8000 || quiz.givenAnswer.size() > 8000) {
        throw ApiError::BadRequest("quiz texts are too long");
    }
    std::int64_t entryId = OwnedEntry(userId, quiz.userNumberId);
    auto q = ctx.db.Prepare(
        "SELECT coin_value, game_type, game_category, b1, b2, b3, b4, b5, r1, game_date, paid, quiz_submitted "
        "FROM entries WHERE id = ?");
    q.Bind(entryId);
    q.Step();
    int stake = static_cast<int>(q.Int(0));
    int gameType = static_cast<int>(q.Int(1));
    int category = static_cast<int>(q.Int(2));
    std::array<int, 5> black{};
    for (int i = 0; i < 5; ++i) black[static_cast<std::size_t>(i)] = static_cast<int>(q.Int(3 + i));
    int red = static_cast<int>(q.Int(8));
    std::string gameDate = q.Text(9);
    // This must come before every write below: a repeated submission would otherwise post a second
    // reward or cashback and count in the loss streak again.
    if (q.Int(11) != 0) return StatusReply("AlreadySubmitted");
    // Only a paid entry can win anything; the client pays the stake before it submits.
    if (q.Int(10) == 0) return StatusReply("StakeNotPaid");

    ctx.db
        .Prepare(
            "UPDATE entries SET quiz_submitted = 1, is_correct = ?, question_id = ?, question_name = ?, given_answer = "
            "? "
            "WHERE id = ?")
        .Bind(quiz.isCorrectAnswer ? 1 : 0)
        .Bind(quiz.questionId)
        .Bind(quiz.questionName)
        .Bind(quiz.givenAnswer)
        .Bind(entryId)
        .Run();

    int won = 0;
    if (category == 1) {
        if (quiz.isCorrectAnswer) {
            // The entry's own date decides, not today's: numbers opened before midnight and
            // answered after it are still scored against the day they were offered.
            Draws::Combination winning = Draws(ctx).SeenFor(gameDate);
            won = RewardTable::Reward(Draws::BlackMatches(black, winning.black), red == winning.red ? 1 : 0, stake);
            Wallet wallet(ctx);
            // A right answer posts exactly one sum, the reward or else the cashback. A wrong
            // answer posts nothing.
            if (won > 0) {
                wallet.Post(userId, gameType, true, won, "Seen Game Won", Wallet::Kind::Reward, entryId);
            } else {
                wallet.Post(userId, gameType, true, RewardTable::Cashback(stake), "Cashback", Wallet::Kind::Cashback,
                            entryId);
            }
        }
        // amount_won counts the reward alone and stays 0 when only cashback was posted.
        ctx.db.Prepare("UPDATE entries SET settled = 1, amount_won = ? WHERE id = ?").Bind(won).Bind(entryId).Run();
    } else if (!quiz.isCorrectAnswer) {
        // A wrong Blind answer closes the entry with no draw_id, since it will never meet a draw.
        ctx.db.Prepare("UPDATE entries SET settled = 1 WHERE id = ?").Bind(entryId).Run();
    }
    // The same rule as the client's counter: a Seen entry with nothing won is one more loss,
    // any other accepted result starts the run again.
    // The run also keeps what its games cost (stake less cashback), the most its bonus may pay.
    bool lostSeen = category == 1 && won == 0;
    if (lostSeen) {
        // A wrong answer at stake 500 adds the full 500; a right one without a reward adds 500
        // less Cashback(500).
        int cost = stake - (quiz.isCorrectAnswer ? RewardTable::Cashback(stake) : 0);
        ctx.db.Prepare("UPDATE users SET lost_streak = lost_streak + 1, loss_run_net = loss_run_net + ? WHERE id = ?")
            .Bind(cost)
            .Bind(userId)
            .Run();
    } else {
        // Every accepted Blind submission lands here, a wrong answer included, as does a Seen win.
        ctx.db.Prepare("UPDATE users SET lost_streak = 0, loss_run_net = 0, loss_bonus_paid = 0 WHERE id = ?")
            .Bind(userId)
            .Run();
    }

    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin().Key("userNumber");
    WriteEntry(out, entryId);
    out.End().End();
    return {200, out.Text()};
}

void Entries::DrawEntryNumbers(std::int64_t entryId) {
    // From the seed of the day they are drawn on and the entry's own id, so that the player can
    // check them once that day's seed is revealed.
    const std::string today = Clock::Date(ctx.clock.Now());
    std::string subject = engine::DrawProof::EntrySubject(entryId);
    const auto drawn = engine::DrawProof::Lottery(DaySeeds(ctx).For(today), today, subject);
    std::vector<int> black(drawn.black.begin(), drawn.black.end());
    int red = drawn.red;
    if (const auto& fixed = ctx.settings.playerNumbers) {
        black.assign(fixed->begin(), fixed->begin() + 5);
        red = (*fixed)[5];
        subject.clear();  // not drawn: nothing to check them against
    }
    auto u = ctx.db.Prepare(
        "UPDATE entries SET b1 = ?, b2 = ?, b3 = ?, b4 = ?, b5 = ?, r1 = ?, proof_date = ?, proof_subject = ? "
        "WHERE id = ?");
    for (int n : black) u.Bind(n);
    u.Bind(red).Bind(today).Bind(subject).Bind(entryId).Run();
}

void Entries::Paid(std::int64_t entryId) {
    auto q = ctx.db.Prepare("SELECT user_id, game_category, game_date FROM entries WHERE id = ?");
    q.Bind(entryId);
    if (!q.Step() || q.Int(1) != 1) return;
    DrawEntryNumbers(entryId);
    // One Seen game per payment: the player's other unpaid offers of the day go.
    ctx.db
        .Prepare(
            "DELETE FROM entries WHERE user_id = ? AND game_category = 1 AND game_date = ? AND paid = 0 AND "
            "quiz_submitted = 0 "
            "AND settled = 0 AND id <> ?")
        .Bind(q.Int(0))
        .Bind(q.Text(2))
        .Bind(entryId)
        .Run();
}

void Entries::ExpireUnpaid() {
    // With a lifetime of 3600 and the clock at 10000, rows added before 6400 go; one added at 6400
    // exactly stays.
    ctx.db.Prepare("DELETE FROM entries WHERE paid = 0 AND added_on < ?")
        .Bind(ctx.clock.Now() - ctx.settings.unpaidLifetimeSeconds)
        .Run();
}

Reply Entries::Detail(std::int64_t userId, std::int64_t entryId) {
    OwnedEntry(userId, entryId);
    auto q = ctx.db.Prepare("SELECT game_category, game_date, draw_id FROM entries WHERE id = ?");
    q.Bind(entryId);
    q.Step();
    std::optional<Draws::Combination> winning;
    Draws draws(ctx);
    if (q.Int(0) == 1) {
        // This inserts the day's Seen row if nobody has asked for it yet, so a Seen entry gets a
        // combination here in every case.
        winning = draws.SeenFor(q.Text(1));
    } else if (q.Int(2) != 0) {
        // draw_id is written by Draws::Settle. Until then, and for a wrongly answered Blind entry,
        // `winning` stays empty.
        winning = draws.ById(q.Int(2));
    }
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin().Key("userNumber");
    WriteEntry(out, entryId);
    out.Key("winningNumber").Begin();
    static constexpr const char* keys[] = {"B1", "B2", "B3", "B4", "B5"};
    // The keys are written even without a combination, with null values, so the answer keeps one
    // shape.
    for (std::size_t i = 0; i < 5; ++i) {
        out.Key(keys[i]);
        if (winning)
            out.Int(winning->black[i]);
        else
            out.Null();
    }
    out.Key("R1");
    if (winning)
        out.Int(winning->red);
    else
        out.Null();
    out.End().End().End();
    return {200, out.Text()};
}

}  // namespace vserver
