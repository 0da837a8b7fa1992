/*
 * Answers the wallet requests and keeps two records of money in step: a ledger of transactions and
 * one stored balance per player and game type. A stake or a loss bonus is first checked against
 * the player's own rows, then written by Post, which adds the ledger row and moves the balance
 * together. The reading requests take totals from the stored balance and histories or winnings
 * from the ledger. CompareWithLedger finds wallets where the two records disagree, and
 * MendFromLedger overwrites the balance with the ledger's sum. Post does not look at the balance,
 * so a debit has to be checked before it is called.
 */
#include "server/game/Wallet.h"

#include "server/db/Statement.h"
#include "server/game/ApiError.h"
#include "server/game/Contests.h"
#include "server/game/Entries.h"
#include "server/game/JsonOut.h"
#include "server/game/PlayLimits.h"
#include "server/game/RewardTable.h"
#include "server/game/StatusReply.h"

#include <algorithm>
#include <cstdio>

namespace vserver {

namespace {
// These words are stored in the kind column, and the queries below match them literally: 'stake'
// in the repeat check, 'reward' and 'contest' for winnings. Changing one here without those
// queries and the rows already stored would make rows drop out of the results.
const char* KindName(Wallet::Kind kind) {
    switch (kind) {
        case Wallet::Kind::Joining:
            return "joining";
        case Wallet::Kind::Stake:
            return "stake";
        case Wallet::Kind::Bonus:
            return "bonus";
        case Wallet::Kind::Reward:
            return "reward";
        case Wallet::Kind::Cashback:
            return "cashback";
        case Wallet::Kind::Contest:
            return "contest";
        case Wallet::Kind::Payment:
            return "payment";
    }
    // The switch has no default, so a compiler can warn about a new Kind without a word; this line
    // serves a value outside the enum.
    return "other";
}

// The order is a contract: WriteRowFields reads columns 0 to 8 and WriteRow reads contest_id as
// column 9, all by position. A new column belongs at the end, or every index after it moves.
constexpr const char* rowColumns =
    "id, user_id, game_type, transaction_type, amount, created_at, description, is_bonus, user_number_id, contest_id";

// A row read with rowColumns, short of its RefNumber: a posting's answer puts ContestId before that.
JsonOut& WriteRowFields(JsonOut& out, Statement& row) {
    return out.Field("CoinTransactionId", row.Int(0))
        .Field("UserId", row.Int(1))
        .Field("GameType", row.Int(2))
        .Field("TransactionType", row.Int(3))
        .Field("Amount", row.Int(4))
        .Field("TransactionDate", Clock::Iso(row.Int(5)))
        .Field("Description", row.Text(6))
        .FlagField("IsBonus", row.Int(7) != 0)
        .Field("UserNumberId", row.Int(8));
}

// Writes a complete row object for a list, taking the contest from the row itself.
void WriteRow(JsonOut& out, Statement& row) {
    out.Begin();
    // The contest a duel's row belongs to, so that its detail can be asked for.
    WriteRowFields(out, row)
        .Field("ContestId", row.Int(9))
        .Field("RefNumber", Wallet::RefNumber('T', row.Int(0)))
        .End();
}
}  // namespace

// Pads the id to eight digits: prefix 'T' with id 42 gives "VT00000042". The width is a minimum,
// so a longer id is printed whole, and 32 bytes hold even the longest 64-bit number.
std::string Wallet::RefNumber(char prefix, std::int64_t id) {
    char text[32];
    std::snprintf(text, sizeof text, "V%c%08lld", prefix, static_cast<long long>(id));
    return text;
}

// A wallet that has had no posting has no balances row, which counts as 0.
std::int64_t Wallet::Balance(std::int64_t userId, int gameType) {
    auto q = ctx.db.Prepare("SELECT amount FROM balances WHERE user_id = ? AND game_type = ?");
    q.Bind(userId).Bind(gameType);
    return q.Step() ? q.Int(0) : 0;
}

// The ledger keeps the amount unsigned and the direction in transaction_type, while the balance
// takes it signed. A debit of 100 on a stored 1000 passes -100 to the upsert, which leaves 900; on
// a wallet's first posting the signed amount itself becomes the balance. The returned id is that
// of the ledger row.
std::int64_t Wallet::Post(std::int64_t userId, int gameType, bool credit, std::int64_t amount,
                          const std::string& description, Kind kind, std::int64_t userNumberId,
                          std::int64_t contestId) {
    auto q = ctx.db.Prepare(
        "INSERT INTO transactions (user_id, game_type, transaction_type, amount, created_at, description, "
        "is_bonus, user_number_id, contest_id, kind) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Joining and loss bonuses are flagged as gifts; cashback, rewards and contest winnings are
    // not.
    bool bonus = kind == Kind::Joining || kind == Kind::Bonus;
    q.Bind(userId).Bind(gameType).Bind(credit ? 1 : 0).Bind(amount).Bind(ctx.clock.Now()).Bind(description);
    q.Bind(bonus ? 1 : 0).Bind(userNumberId).Bind(contestId).Bind(KindName(kind));
    q.Run();
    // Read before the balances insert below, which could otherwise replace the last inserted id.
    const std::int64_t id = ctx.db.LastInsertId();
    // In the request's transaction: the stored balance moves with its row or not at all.
    ctx.db
        .Prepare(
            "INSERT INTO balances (user_id, game_type, amount) VALUES (?, ?, ?) "
            "ON CONFLICT (user_id, game_type) DO UPDATE SET amount = balances.amount + excluded.amount")
        .Bind(userId)
        .Bind(gameType)
        .Bind(credit ? amount : -amount)
        .Run();
    return id;
}

// The first half of the query sums each wallet's ledger and reports it when the balance row is
// missing or differs. Credits of 1000 and debits of 300 against a stored 650 give ledger 700,
// stored 650. The second half finds non-zero balances without a single transaction, which the
// grouping over transactions cannot see, and reports their ledger as 0.
std::vector<Wallet::Difference> Wallet::CompareWithLedger(Database& db) {
    auto q = db.Prepare(
        "SELECT l.user_id, l.game_type, l.total, COALESCE(b.amount, 0) FROM "
        "(SELECT user_id, game_type, SUM(CASE transaction_type WHEN 1 THEN amount ELSE -amount END) AS total "
        "FROM transactions GROUP BY user_id, game_type) l "
        "LEFT JOIN balances b ON b.user_id = l.user_id AND b.game_type = l.game_type "
        "WHERE b.amount IS NULL OR b.amount <> l.total "
        "UNION ALL "
        "SELECT b.user_id, b.game_type, 0, b.amount FROM balances b WHERE b.amount <> 0 AND NOT EXISTS "
        "(SELECT 1 FROM transactions t WHERE t.user_id = b.user_id AND t.game_type = b.game_type) "
        "ORDER BY 1, 2");
    std::vector<Difference> out;
    while (q.Step()) out.push_back({q.Int(0), static_cast<int>(q.Int(1)), q.Int(2), q.Int(3)});
    return out;
}

// Compares and repairs inside one transaction of its own, so the caller must not already have one
// open. The result lists the differences as they were before the repair; an empty list means
// nothing was changed.
std::vector<Wallet::Difference> Wallet::MendFromLedger(Database& db) {
    // Serialisable on PostgreSQL: a posting of another process in the meantime is a conflict,
    // and the comparison runs again.
    for (int attempt = 0;; ++attempt) {
        try {
            db.Begin();
            std::vector<Difference> found = CompareWithLedger(db);
            for (const Difference& d : found) {
                // The upsert replaces the amount where Post adds to it, because d.ledger is
                // already the full sum. A balance without transactions is set to 0.
                db.Prepare(
                      "INSERT INTO balances (user_id, game_type, amount) VALUES (?, ?, ?) "
                      "ON CONFLICT (user_id, game_type) DO UPDATE SET amount = excluded.amount")
                    .Bind(d.userId)
                    .Bind(d.gameType)
                    .Bind(d.ledger)
                    .Run();
            }
            db.Commit();
            return found;
        } catch (const TransactionConflict&) {
            // The lost transaction is still open (aborted) until rolled back: the next BEGIN would fail.
            try {
                db.Rollback();
            } catch (const DatabaseError&) {}
            // Attempts count from 0, so the sixth conflict in a row is passed to the caller.
            if (attempt >= 5) throw;
        } catch (...) {
            // A failing rollback is swallowed so that the rethrow below still carries the error
            // that caused it.
            try {
                db.Rollback();
            } catch (const DatabaseError&) {}
            throw;
        }
    }
}

// Malformed requests throw, while refusals the client must tell apart return a Status. Type 0 is a
// stake and takes money, type 1 asks for the loss bonus; both end in Post and share the answer at
// the bottom. Every check comes before the first write, so a refusal by Status leaves the rows as
// they were.
Reply Wallet::AddCoinTransaction(std::int64_t userId, const CoinRequest& r) {
    if (r.gameType != 0 && r.gameType != 1) throw ApiError::BadRequest("GameType must be 0 or 1");
    if (r.amount <= 0 || r.amount > 10'000'000) throw ApiError::BadRequest("Amount must be 1..10000000");
    if (r.transactionType != 0 && r.transactionType != 1) throw ApiError::BadRequest("TransactionType must be 0 or 1");
    if (r.description.size() > 200) throw ApiError::BadRequest("Description is too long");
    if (r.userNumberId < 0 || r.contestId < 0) throw ApiError::BadRequest("identifiers must not be negative");

    int walletType = r.gameType;
    // The references stay 0 unless the target was found and belongs to the player; they, not the
    // request's numbers, go into the ledger.
    std::int64_t entryRef = 0;
    std::int64_t contestRef = 0;
    std::int64_t txId = 0;
    if (r.transactionType == 0) {
        if (r.userNumberId > 0 && r.contestId > 0) {
            throw ApiError::BadRequest("a stake pays either an entry or a contest");
        }
        // A stake names what it pays for; it must match that stake and is paid once.
        const char* table = r.userNumberId > 0 ? "entries" : (r.contestId > 0 ? "contests" : nullptr);
        std::int64_t targetId = r.userNumberId > 0 ? r.userNumberId : r.contestId;
        // The table name is one of two literals, so no request text enters the SQL. The owner is
        // compared before the paid flag and the price, so a stranger's request is answered
        // Forbidden whatever state the row is in.
        if (table) {
            auto q = ctx.db.Prepare(std::string("SELECT user_id, coin_value, game_type, paid FROM ") + table +
                                    " WHERE id = ?");
            q.Bind(targetId);
            if (!q.Step()) throw ApiError::NotFound(r.userNumberId > 0 ? "entry" : "contest");
            if (q.Int(0) != userId) throw ApiError::Forbidden();
            if (q.Int(3) != 0) return StatusReply("AlreadyPaid");
            if (q.Int(1) != r.amount || q.Int(2) != r.gameType) return StatusReply("WrongAmount");
        }
        // Rupee play is held to the limits and breaks the player set.
        if (walletType == 1) {
            if (auto refused = PlayLimits(ctx).CheckStake(userId, r.amount)) return PlayLimits::Refused(*refused);
        }
        // A stake equal to the balance passes and leaves 0.
        if (Balance(userId, walletType) < r.amount) return StatusReply("InsufficientBalance");
        // One press pays once: the same stake again within a second is refused unless it pays
        // for another entry or contest (the same one is refused above as already paid).
        auto recent = ctx.db.Prepare(
            "SELECT 1 FROM transactions WHERE user_id = ? AND game_type = ? AND kind = 'stake' AND description = ? "
            "AND amount = ? AND user_number_id = ? AND contest_id = ? AND created_at >= ? LIMIT 1");
        recent.Bind(userId).Bind(walletType).Bind(r.description).Bind(r.amount);
        // With a clock in whole seconds, a stake posted at second 100 blocks its twin at 100 and
        // 101, and at 102 it goes through.
        recent.Bind(r.userNumberId).Bind(r.contestId).Bind(ctx.clock.Now() - 1);
        if (recent.Step()) return StatusReply("DuplicateStake");
        if (table) {
            // The row is marked paid before Decide or Paid runs, and the stake is posted after
            // them, so during those calls the balance does not yet reflect this stake.
            ctx.db.Prepare(std::string("UPDATE ") + table + " SET paid = 1 WHERE id = ?").Bind(targetId).Run();
            if (r.contestId > 0) Contests(ctx).Decide(targetId);
            if (r.userNumberId > 0) Entries(ctx).Paid(targetId);
            (r.userNumberId > 0 ? entryRef : contestRef) = targetId;
        }
        txId = Post(userId, walletType, false, r.amount, r.description, Kind::Stake, entryRef, contestRef);
    } else {
        // The only credit a client may ask for is the loss bonus, and only when the server's own
        // count of lost Seen games says it is due.
        if (!r.isBonus || r.amount != ctx.settings.lossBonusAmount) return StatusReply("CreditRefused");
        auto q = ctx.db.Prepare("SELECT lost_streak, loss_run_net, loss_bonus_paid FROM users WHERE id = ?");
        q.Bind(userId);
        // Due means a streak of at least the limit, a positive net loss over the run and no bonus
        // paid for it yet. With a limit of 3, two losses are refused.
        if (!q.Step() || q.Int(0) < ctx.settings.lossBonusLimit || q.Int(1) <= 0 || q.Int(2) != 0) {
            return StatusReply("BonusNotDue");
        }
        // Never more than the games cost, so losing cannot earn coins; and once per run of
        // losses, which only another result ends.
        std::int64_t bonus = std::min<std::int64_t>(r.amount, q.Int(1));
        ctx.db.Prepare("UPDATE users SET loss_run_net = 0, loss_bonus_paid = 1 WHERE id = ?").Bind(userId).Run();
        if (r.userNumberId > 0) {
            // An entry that is not the player's does not refuse the bonus; the ledger row just
            // carries no entry.
            auto e = ctx.db.Prepare("SELECT 1 FROM entries WHERE id = ? AND user_id = ?");
            e.Bind(r.userNumberId).Bind(userId);
            if (e.Step()) entryRef = r.userNumberId;
        }
        walletType = 0;  // the loss bonus is paid in coins, never in rupees
        txId = Post(userId, walletType, true, bonus, "Bonus", Kind::Bonus, entryRef);
    }

    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    // Read after Post, so it includes this posting. For a bonus it is the coin balance, even if
    // the request named game type 1.
    out.Field("TotalAmount", Balance(userId, walletType));
    auto row = ctx.db.Prepare(std::string("SELECT ") + rowColumns + " FROM transactions WHERE id = ?");
    row.Bind(txId);
    row.Step();
    WriteRowFields(out, row).Field("ContestId", contestRef).Field("RefNumber", RefNumber('T', txId));
    out.End().End();
    return {200, out.Text()};
}

Reply Wallet::CoinBalance(std::int64_t userId) {
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    out.Field("UserId", userId).Field("TotalAmount", Balance(userId, 0));
    out.End().End();
    return {200, out.Text()};
}

Reply Wallet::MyCoins(std::int64_t userId, int gameType) {
    if (gameType != 0 && gameType != 1) throw ApiError::BadRequest("GameType must be 0 or 1");
    std::int64_t now = ctx.clock.Now();
    auto winnings = ctx.db.Prepare(
        "SELECT COALESCE(SUM(amount), 0), "
        "COALESCE(SUM(CASE WHEN created_at >= ? AND created_at < ? THEN amount ELSE 0 END), 0) "
        "FROM transactions WHERE user_id = ? AND game_type = ? AND kind IN ('reward', 'contest')");
    // One second before this month's start lies in the previous month, so its MonthStart is the
    // lower bound. In March the range runs from 1 February up to, but not including, 1 March. The
    // two bounds are bound first because their placeholders stand in the select list.
    std::int64_t thisMonth = Clock::MonthStart(now);
    winnings.Bind(Clock::MonthStart(thisMonth - 1)).Bind(thisMonth).Bind(userId).Bind(gameType);
    winnings.Step();

    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    out.Field("UserId", userId).Field("GameType", gameType);
    out.Field("TotalCoin", Balance(userId, gameType));
    out.Field("Winning", winnings.Int(0)).Field("LastMonthWinning", winnings.Int(1));
    out.Key("CoinList").BeginArray();
    // The list stops at the newest 1000 rows, while the totals above cover the whole history.
    auto rows = ctx.db.Prepare(std::string("SELECT ") + rowColumns +
                               " FROM transactions WHERE user_id = ? AND game_type = ? ORDER BY id DESC LIMIT 1000");
    rows.Bind(userId).Bind(gameType);
    while (rows.Step()) WriteRow(out, rows);
    out.EndArray().End().End();
    return {200, out.Text()};
}

// Ranks single postings since the start of the day, not sums per player, so one player can appear
// several times. Equal amounts are listed oldest first.
Reply Wallet::Winners(int gameType) {
    if (gameType != 0 && gameType != 1) throw ApiError::BadRequest("GameType must be 0 or 1");
    auto rows = ctx.db.Prepare(
        "SELECT u.id, u.user_name, t.amount FROM transactions t JOIN users u ON u.id = t.user_id "
        "WHERE t.kind IN ('reward', 'contest') AND t.game_type = ? AND t.created_at >= ? "
        "ORDER BY t.amount DESC, t.id ASC LIMIT 20");
    rows.Bind(gameType).Bind(Clock::StartOfDay(ctx.clock.Now()));
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Results").BeginArray();
    while (rows.Step()) {
        std::string name = rows.Text(1);
        if (name.empty()) name = "Player " + std::to_string(rows.Int(0));
        out.Begin()
            .Field("UserName", name)
            .Field("ProfilePic", ctx.UserPictureUrl(rows.Int(0)))
            .Field("Amount", rows.Int(2))
            .End();
    }
    out.EndArray().End();
    return {200, out.Text()};
}

Reply Wallet::TodayJackpot() {
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    out.Key("Coin100").Begin().Field("JackpotAmount", RewardTable::TopPrize(100)).End();
    out.Key("Coin500").Begin().Field("JackpotAmount", RewardTable::TopPrize(500)).End();
    out.End().End();
    return {200, out.Text()};
}

}  // namespace vserver
