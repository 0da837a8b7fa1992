/*
 * Runs duels of three sets against a made-up opponent, with their state kept in the contests and
 * contest_sets tables. Create makes an unpaid row or reuses one, Decide fixes the result of all
 * three sets and the prize, Save plays one set per call along that result, and Complete closes the
 * row and credits the prize. Save refuses to play until the row is marked paid and holds its
 * pattern, so Decide has to come before the first set. Detail and the Write methods turn the
 * stored rows into JSON.
 */
#include "server/game/Contests.h"

#include "server/db/Statement.h"
#include "server/game/ApiError.h"
#include "server/game/DaySeeds.h"
#include "server/game/JsonOut.h"
#include "server/game/RewardTable.h"
#include "server/game/StatusReply.h"
#include "server/game/Wallet.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace vserver {

namespace {
// Create draws from this list and IsOpponentName searches it, so a name added here takes effect in
// both.
constexpr std::array<const char*, 16> opponentNames{
    "Aarav", "Vivaan", "Aditya", "Ishaan", "Priya", "Ananya", "Diya", "Kavya",
    "Rohan", "Arjun",  "Meera",  "Saanvi", "Kabir", "Riya",   "Dev",  "Tara",
};
// Pictures are numbered from 0, so Create passes 7 as the upper bound of its draw; WriteContest
// turns the stored number into a URL.
constexpr int opponentPictures = 8;

}  // namespace

// Compares whole names without regard to ASCII case: "KABIR" matches "Kabir", while "Kabi" does
// not. Bytes outside A to Z are compared as they are, whatever the locale.
bool Contests::IsOpponentName(std::string_view name) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::string_view opponent : opponentNames) {
        // The sizes have to be compared first: this form of std::equal takes its length from the
        // first range and would read past the end of a shorter opponent name.
        if (opponent.size() == name.size() && std::equal(name.begin(), name.end(), opponent.begin(),
                                                         [&](char a, char b) { return lower(a) == lower(b); })) {
            return true;
        }
    }
    return false;
}

bool Contests::PlayerWinsSet(int condition, int systemNo, int myNo, int otherNo) {
    return engine::DrawProof::PlayerWinsSet(condition, systemNo, myNo, otherNo);
}

// `playerWins` is an input, not a result: the set's two other numbers are derived to fit an
// outcome that Decide has already stored, around the number the player picked.
Contests::Set Contests::DrawSet(const engine::DrawProof::Seed& seed, const std::string& date, std::int64_t contestId,
                                int setNo, int condition, int myNo, bool playerWins, int maxNumber) {
    const auto set = engine::DrawProof::DuelSetFor(seed, date, engine::DrawProof::ContestSubject(contestId), setNo,
                                                   condition, myNo, playerWins, maxNumber);
    return {set.systemNo, set.otherNo};
}

// Writes one complete object as the value of the key the caller has just opened. The row must
// exist, since the result of Step isn't looked at; Create calls this with an id it has just found
// or inserted.
void Contests::WriteContest(JsonOut& out, std::int64_t contestId) {
    auto q = ctx.db.Prepare(
        "SELECT id, user_id, coin_value, game_type, condition, amount_won, opponent_name, opponent_pic, added_on, "
        "updated_on, sets_played, completed FROM contests WHERE id = ?");
    q.Bind(contestId);
    q.Step();
    out.Begin()
        .Field("ContestId", q.Int(0))
        .Field("UserId", q.Int(1))
        .Field("GameDate", Clock::Date(q.Int(8)))
        .Field("GameType", q.Int(3))
        .Field("CoinValue", q.Int(2))
        .Field("AddedOn", Clock::Iso(q.Int(8)))
        .Field("AmountWon", q.Int(5))
        .Field("GameNumber", q.Int(10))
        .Field("LastMultiplier", "1.8")
        .Field("UpdatedOn", Clock::Iso(q.Int(9)))
        .FlagField("IsGameCompleted", q.Int(11) != 0)
        .Field("RefNumber", Wallet::RefNumber('C', q.Int(0)))
        .Field("UserName", q.Text(6))
        .Field("ProfilePic", ctx.OpponentPictureUrl(q.Int(7)))
        .Field("MobileNo", "")
        .Field("Condition", q.Int(4))
        .End();
}

// The caller names the flag that tells who won a set through `wonKey`. A contest with no sets
// played yet gives an empty array.
void Contests::WriteSets(GameContext& ctx, JsonOut& out, std::int64_t contestId, const char* wonKey) {
    out.Key("Sets").BeginArray();
    auto sets = ctx.db.Prepare(
        "SELECT set_no, system_no, my_no, other_no, won FROM contest_sets WHERE contest_id = ? ORDER BY set_no");
    sets.Bind(contestId);
    while (sets.Step()) {
        out.Begin()
            .Field("SetNo", sets.Int(0))
            .Field("SystemNo", sets.Int(1))
            .Field("MyUserNo", sets.Int(2))
            .Field("OtherUserNo", sets.Int(3))
            .FlagField(wonKey, sets.Int(4) != 0)
            .End();
    }
    out.EndArray();
}

Reply Contests::Detail(std::int64_t userId, std::int64_t contestId) {
    auto q = ctx.db.Prepare(
        "SELECT user_id, coin_value, game_type, condition, amount_won, opponent_name, added_on, completed, paid "
        "FROM contests WHERE id = ?");
    q.Bind(contestId);
    if (!q.Step()) throw ApiError::NotFound("contest");
    // An unknown id is refused with 404 before this, and another player's contest with 403 here,
    // so no part of a foreign row reaches the reply.
    if (q.Int(0) != userId) throw ApiError::Forbidden();
    const bool over = q.Int(7) != 0;
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    out.Field("ContestId", contestId)
        .Field("CoinValue", q.Int(1))
        .Field("GameType", q.Int(2))
        .Field("Condition", q.Int(3))
        .Field("UserName", q.Text(5))
        .Field("GameDate", Clock::Iso(q.Int(6)))
        .FlagField("IsPaid", q.Int(8) != 0)
        .FlagField("IsGameCompleted", over)
        .Field("RefNumber", Wallet::RefNumber('C', contestId));
    // The outcome is fixed at payment; it is told only once the sets have told it.
    out.Key("AmountWon");
    // Null stands for "not told yet" and stays distinct from 0, which is the answer for a lost
    // contest.
    if (over)
        out.Int(q.Int(4));
    else
        out.Null();
    WriteSets(ctx, out, contestId, "IsWon");
    out.End().End();
    return {200, out.Text()};
}

// Closes the contest and credits the stored prize, however many sets were played. The completed
// flag isn't checked here, so callers must do it: Create selects only open rows, and Save returns
// early on a closed one. Calling it for a closed contest would post the prize again.
void Contests::Complete(std::int64_t contestId) {
    auto q = ctx.db.Prepare("SELECT user_id, game_type, condition, amount_won FROM contests WHERE id = ?");
    q.Bind(contestId);
    q.Step();
    std::int64_t userId = q.Int(0);
    int gameType = static_cast<int>(q.Int(1));
    int condition = static_cast<int>(q.Int(2));
    std::int64_t won = q.Int(3);
    ctx.db.Prepare("UPDATE contests SET completed = 1, updated_on = ? WHERE id = ?")
        .Bind(ctx.clock.Now())
        .Bind(contestId)
        .Run();
    // A lost contest is closed all the same, but gets no wallet entry.
    if (won <= 0) return;
    // Cash contests carry the spelling the transaction list uses for them.
    const char* description = gameType == 0 ? (condition == 0 ? "AasPaas Game Won" : "ByPaas Game Won")
                                            : (condition == 0 ? "AasPass Game Won" : "ByPass Game Won");
    Wallet(ctx).Post(userId, gameType, true, won, description, Wallet::Kind::Contest, 0, contestId);
}

// Settles the player's unfinished paid contests, then answers with an unpaid one for the same
// stake and game type, new or reused. The arguments are checked first, so a refused request has
// settled nothing.
Reply Contests::Create(std::int64_t userId, int coinValue, int gameType, int condition) {
    if (coinValue != 100 && coinValue != 500 && coinValue != 1000)
        throw ApiError::BadRequest("CoinValue must be 100, 500 or 1000");
    if (gameType != 0 && gameType != 1) throw ApiError::BadRequest("GameType must be 0 or 1");
    if (condition != 0 && condition != 1) throw ApiError::BadRequest("Condition must be 0 or 1");
    std::int64_t now = ctx.clock.Now();

    // A paid contest the player left unfinished keeps its decided outcome.
    std::vector<std::int64_t> unfinished;
    auto left = ctx.db.Prepare("SELECT id FROM contests WHERE user_id = ? AND paid = 1 AND completed = 0");
    left.Bind(userId);
    while (left.Step()) unfinished.push_back(left.Int(0));
    // The ids are collected before this loop because Complete updates the completed column that
    // the query above filters on. A contest left after one set with the pattern "WLW" is still
    // credited in full.
    for (std::int64_t id : unfinished) Complete(id);

    // An unpaid contest is answered again, so that asking anew cannot redraw a lost outcome.
    auto open = ctx.db.Prepare(
        "SELECT id FROM contests WHERE user_id = ? AND coin_value = ? AND game_type = ? AND paid = 0 AND completed = 0 "
        "ORDER BY id DESC LIMIT 1");
    // The condition is left out of the search on purpose of the update below: a player who
    // switches it before paying gets the same contest id, and the id is part of what Decide
    // derives the outcome from.
    open.Bind(userId).Bind(coinValue).Bind(gameType);
    std::int64_t contestId = 0;
    if (open.Step()) {
        contestId = open.Int(0);
        // added_on is left alone, so asking again doesn't extend the time after which ExpireUnpaid
        // deletes the row.
        ctx.db.Prepare("UPDATE contests SET condition = ?, updated_on = ? WHERE id = ?")
            .Bind(condition)
            .Bind(now)
            .Bind(contestId)
            .Run();
    } else {
        // No outcome yet: AmountWon stays 0 until the stake is paid.
        const char* name =
            opponentNames[static_cast<std::size_t>(ctx.random.Range(0, static_cast<int>(opponentNames.size()) - 1))];
        int picture = ctx.random.Range(0, opponentPictures - 1);
        auto q = ctx.db.Prepare(
            "INSERT INTO contests (user_id, coin_value, game_type, condition, amount_won, pattern, opponent_name, "
            "opponent_pic, added_on, updated_on) VALUES (?, ?, ?, ?, 0, '', ?, ?, ?, ?)");
        q.Bind(userId).Bind(coinValue).Bind(gameType).Bind(condition).Bind(name);
        q.Bind(picture).Bind(now).Bind(now);
        q.Run();
        contestId = ctx.db.LastInsertId();
    }
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result");
    WriteContest(out, contestId);
    out.End();
    return {200, out.Text()};
}

// Settles the whole contest at once: the pattern holds a letter for each set, which Save later
// reads one by one, and the prize follows from the letters. An unknown id is ignored.
void Contests::Decide(std::int64_t contestId) {
    auto q = ctx.db.Prepare("SELECT coin_value FROM contests WHERE id = ?");
    q.Bind(contestId);
    if (!q.Step()) return;
    std::int64_t coinValue = q.Int(0);
    // From the seed of the day of payment: before it, nobody could know the outcome.
    const std::string today = Clock::Date(ctx.clock.Now());
    const std::string pattern =
        engine::DrawProof::DuelPattern(DaySeeds(ctx).For(today), today, engine::DrawProof::ContestSubject(contestId));
    // Two sets out of three win: "WLW" counts 2 and stores the payout for the stake, "LLW" counts
    // 1 and stores 0.
    const bool win = std::count(pattern.begin(), pattern.end(), 'W') >= 2;
    // The date is stored with the pattern because Save needs the seed of this same day, even when
    // the sets are played after midnight.
    ctx.db.Prepare("UPDATE contests SET amount_won = ?, pattern = ?, proof_date = ? WHERE id = ?")
        .Bind(win ? RewardTable::DuelPayout(static_cast<int>(coinValue)) : 0)
        .Bind(pattern)
        .Bind(today)
        .Bind(contestId)
        .Run();
}

// Age runs from added_on, and a row exactly as old as the limit stays for now. Paid contests are
// never deleted here; Create settles those.
void Contests::ExpireUnpaid() {
    ctx.db.Prepare("DELETE FROM contests WHERE paid = 0 AND added_on < ?")
        .Bind(ctx.clock.Now() - ctx.settings.unpaidLifetimeSeconds)
        .Run();
}

// Plays the next set with the player's number. The number doesn't affect who wins, only the other
// two numbers drawn around it.
Reply Contests::Save(std::int64_t userId, std::int64_t contestId, int myUserNo) {
    auto q = ctx.db.Prepare(
        "SELECT user_id, condition, pattern, paid, sets_played, completed, proof_date FROM contests WHERE id = ?");
    q.Bind(contestId);
    if (!q.Step()) throw ApiError::NotFound("contest");
    if (q.Int(0) != userId) throw ApiError::Forbidden();
    if (myUserNo < 1 || myUserNo > ctx.settings.duelMax) {
        throw ApiError::BadRequest("MyUserNo must be 1.." + std::to_string(ctx.settings.duelMax));
    }
    int condition = static_cast<int>(q.Int(1));
    std::string pattern = q.Text(2);
    int played = static_cast<int>(q.Int(4));
    // Past this line `played` is below 3, and the next check requires three letters, so together
    // they keep the index into the pattern within range.
    if (q.Int(5) != 0 || played >= 3) return StatusReply("ContestCompleted");
    if (q.Int(3) == 0 || pattern.size() != 3) return StatusReply("StakeNotPaid");

    // The count of finished sets is also the zero-based index of the next one: after one set,
    // "WLW" gives 'L', which is stored as set 2.
    bool wins = pattern[static_cast<std::size_t>(played)] == 'W';
    // A contest paid before draws were derived has no day of its own: its outcome is fixed already.
    std::string proofDate = q.Text(6);
    if (proofDate.empty()) proofDate = Clock::Date(ctx.clock.Now());
    Set set = DrawSet(DaySeeds(ctx).For(proofDate), proofDate, contestId, played + 1, condition, myUserNo, wins,
                      ctx.settings.duelMax);
    std::int64_t now = ctx.clock.Now();
    auto insert = ctx.db.Prepare(
        "INSERT INTO contest_sets (contest_id, set_no, system_no, my_no, other_no, won, added_on) VALUES (?, ?, ?, ?, "
        "?, ?, ?)");
    insert.Bind(contestId)
        .Bind(played + 1)
        .Bind(set.systemNo)
        .Bind(myUserNo)
        .Bind(set.otherNo)
        .Bind(wins ? 1 : 0)
        .Bind(now);
    insert.Run();
    // Taken before Complete runs, since a row inserted for the prize could replace the last id.
    std::int64_t setId = ctx.db.LastInsertId();
    // The counter has to rise with each stored set; otherwise the next call would play the same
    // set number and letter again.
    ctx.db.Prepare("UPDATE contests SET sets_played = sets_played + 1, updated_on = ? WHERE id = ?")
        .Bind(now)
        .Bind(contestId)
        .Run();
    // The third set is played even when two have settled the result, as with "WWL", and only then
    // is the prize credited.
    if (played + 1 == 3) Complete(contestId);

    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    out.Field("ContestDetailId", setId)
        .Field("ContestId", contestId)
        .Field("SetNo", played + 1)
        .Field("SystemNo", set.systemNo)
        .Field("MyUserNo", myUserNo)
        .Field("OtherUserNo", set.otherNo)
        .FlagField("IsGameWon", wins)
        .Field("AddedOn", Clock::Iso(now));
    if (played + 1 == 3) {
        // The outcome, told only once the contest is over.
        auto won = ctx.db.Prepare("SELECT amount_won FROM contests WHERE id = ?");
        won.Bind(contestId);
        won.Step();
        out.Field("AmountWon", won.Int(0)).FlagField("IsGameCompleted", true);
    }
    out.End().End();
    return {200, out.Text()};
}

}  // namespace vserver
