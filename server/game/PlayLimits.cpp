/*
 * Holds deposits and rupee stakes to a player's own limits and breaks, and reads and changes those
 * settings. CheckStake and CheckDeposit look at breaks and the age declaration first, then compare
 * the limits with sums taken from the transactions table, so no running total has to be kept in
 * step. A refusal carries what Refused needs to build the reply. The setters write their row and
 * then answer through Get, so the client sees the settings as they now stand. Times are UTC
 * seconds, and a zero time means not set.
 */
#include "server/game/PlayLimits.h"

#include "server/db/Statement.h"
#include "server/game/ApiError.h"
#include "server/game/JsonOut.h"

#include <algorithm>
#include <ctime>
#include <string_view>

namespace vserver {

namespace {
// The spelling used in requests and replies; the play_limits table holds the same words in lower
// case, which is why Read and SetLimit pass them through Lower.
constexpr const char* kinds[] = {"Deposit", "Loss"};
// Shortest first: CheckLimits walks this order, so when several limits would be passed the refusal
// names the shortest period.
constexpr const char* periods[] = {"Day", "Week", "Month"};

// Changes A to Z alone and leaves other bytes as they are, whatever the locale, so the database
// keys come out the same on any host.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

// Moves a UTC time by calendar months and keeps its time of day. 31 August plus 6 months asks for
// 31 February; in a common year that month has 28 days, so the result is 28 February.
std::int64_t AddMonths(std::int64_t t, int months) {
    auto tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    const int day = tm.tm_mday;
    tm.tm_mon += months;
    // The day is set to 1 before timegm runs: a 31 in a shorter month would otherwise spill into
    // the month after it.
    tm.tm_mday = 1;
    // timegm also normalizes tm, so month 13 becomes February of the next year, and the copy below
    // starts from a valid month.
    std::int64_t first = static_cast<std::int64_t>(timegm(&tm));
    // The same day of the month, or the month's last day where it is shorter.
    std::tm next = tm;
    next.tm_mon += 1;
    const std::int64_t daysInMonth = (static_cast<std::int64_t>(timegm(&next)) - first) / 86400;
    return first + (std::min<std::int64_t>(day, daysInMonth) - 1) * 86400;
}

std::string Rupees(std::int64_t amount) { return "Rs " + std::to_string(amount); }
}  // namespace

// A period other than Day or Week is taken as a month, so callers pass names that are already
// checked or come from the periods table.
std::int64_t PlayLimits::PeriodStart(const std::string& period, std::int64_t t) {
    const std::int64_t day = Clock::StartOfDay(t);
    if (period == "Day") return day;
    if (period == "Week") {
        // 1970-01-01 was a Thursday: three days after a Monday.
        const std::int64_t weekday = (day / 86400 + 3) % 7;
        return day - weekday * 86400;
    }
    return Clock::MonthStart(t);
}

// The end is the first second of the next period, not the last of this one, so it serves directly
// as the reset time. For a time in mid-February the month ends at 1 March 00:00.
std::int64_t PlayLimits::PeriodEnd(const std::string& period, std::int64_t t) {
    const std::int64_t start = PeriodStart(period, t);
    if (period == "Day") return start + 86400;
    if (period == "Week") return start + 7 * 86400;
    return AddMonths(start, 1);
}

// The first three statuses have a text of their own; whatever else arrives is worded as a limit,
// so a new status needs its own branch here.
std::string PlayLimits::Refusal::Message() const {
    if (status == "AgeNotDeclared") return "Rupee play is for players of 18 or over: declare your age first.";
    if (status == "SelfExcluded") return "Rupee play is closed: self-exclusion until " + Clock::Iso(until) + " UTC.";
    if (status == "CoolingOff") return "Rupee play is paused: cool-off until " + Clock::Iso(until) + " UTC.";
    std::string what = kind == "Deposit" ? "deposit" : "loss";
    std::string when = period == "Day" ? "daily" : (period == "Week" ? "weekly" : "monthly");
    return "Your " + when + " " + what + " limit of " + Rupees(limit) + " would be passed (" + Rupees(used) +
           " so far). It resets at " + Clock::Iso(until) + " UTC.";
}

// A refusal is a normal answer with HTTP code 200; clients tell it apart by Status. Result is
// written in all cases and is an empty object when the age declaration is what is wanting.
Reply PlayLimits::Refused(const Refusal& r) {
    JsonOut out;
    out.Begin().Field("Status", r.status).Field("Message", r.Message()).Key("Result").Begin();
    if (r.status == "AgeNotDeclared") {
        // Nothing to tell but the declaration itself.
    } else if (!r.kind.empty()) {
        out.Field("Limit", r.kind).Field("Period", r.period).Field("Amount", r.limit).Field("Used", r.used);
        out.Field("ResetsAt", Clock::Iso(r.until));
    } else {
        out.Field("Until", Clock::Iso(r.until));
    }
    out.End().End();
    return {200, out.Text()};
}

// Gives the limit in force now. A raise that has come due is applied to the returned copy and not
// written back; the row keeps its old values until SetLimit next replaces them.
PlayLimits::Limit PlayLimits::Read(std::int64_t userId, const std::string& kind, const std::string& period) {
    auto q = ctx.db.Prepare(
        "SELECT amount, pending_amount, pending_from FROM play_limits WHERE user_id = ? AND kind = ? AND period = ?");
    q.Bind(userId).Bind(Lower(kind)).Bind(Lower(period));
    Limit l;
    // No row means no limit: the defaults carry amount 0 and nothing pending.
    if (!q.Step()) return l;
    l.amount = q.Int(0);
    l.pendingAmount = q.Int(1);
    l.pendingFrom = q.Int(2);
    // A raise waits its day; once it is due it is the limit.
    if (l.pendingFrom > 0 && ctx.clock.Now() >= l.pendingFrom) {
        // The pending amount may be 0, a removal; the limit then reads as none from this moment.
        l.amount = l.pendingAmount;
        l.pendingAmount = -1;
        l.pendingFrom = 0;
    }
    return l;
}

// Sums from the given time on, that second included. A loss sum goes negative when games paid back
// more than was staked: stakes of 100 and a reward of 300 give -200.
std::int64_t PlayLimits::Used(std::int64_t userId, const std::string& kind, std::int64_t from) {
    // Deposits: cash added. Losses: rupee stakes less what rupee games paid back.
    const char* sql = kind == "Deposit"
                          ? "SELECT COALESCE(SUM(amount), 0) FROM transactions WHERE user_id = ? AND game_type = 1 "
                            "AND kind = 'payment' AND created_at >= ?"
                          : "SELECT COALESCE(SUM(CASE WHEN kind = 'stake' THEN amount ELSE -amount END), 0) FROM "
                            "transactions WHERE user_id = ? AND game_type = 1 AND kind IN ('stake', 'reward', "
                            "'cashback', 'contest') AND created_at >= ?";
    auto q = ctx.db.Prepare(sql);
    q.Bind(userId).Bind(from);
    // An aggregate without GROUP BY yields one row even when nothing matches, and COALESCE turns
    // its NULL into 0.
    q.Step();
    return q.Int(0);
}

// Self-exclusion comes before a cool-off, so a player with both running is told of the exclusion.
// A break ends at its stored second: the comparison is strict, and a time equal to now no longer
// blocks.
std::optional<PlayLimits::Refusal> PlayLimits::CheckBreaks(std::int64_t userId) {
    auto q = ctx.db.Prepare("SELECT excluded_until, cool_off_until, age_declared_at FROM users WHERE id = ?");
    q.Bind(userId);
    if (!q.Step()) return std::nullopt;
    const std::int64_t now = ctx.clock.Now();
    if (q.Int(0) > now) return Refusal{"SelfExcluded", "", "", 0, 0, q.Int(0)};
    if (q.Int(1) > now) return Refusal{"CoolingOff", "", "", 0, 0, q.Int(1)};
    // A break is told first: declaring would not end it.
    if (q.Int(2) == 0) return Refusal{"AgeNotDeclared", "", "", 0, 0, 0};
    return std::nullopt;
}

// Tests the amount against the three periods and returns the first limit it would pass. The amount
// is not recorded here.
std::optional<PlayLimits::Refusal> PlayLimits::CheckLimits(std::int64_t userId, const std::string& kind,
                                                           std::int64_t amount) {
    const std::int64_t now = ctx.clock.Now();
    for (const char* period : periods) {
        const Limit l = Read(userId, kind, period);
        // Zero stands for no limit, so the transaction sum is skipped for that period.
        if (l.amount <= 0) continue;
        const std::int64_t used = Used(userId, kind, PeriodStart(period, now));
        // Reaching the limit exactly is allowed: with 450 used of 500, an amount of 50 goes
        // through and 51 is refused. Winnings widen the room for losses: with -200 used, up to 700
        // may be staked. The refusal shows such a negative sum as 0.
        if (used + amount > l.amount)
            return Refusal{kind == "Deposit" ? "DepositLimit" : "LossLimit",
                           kind,
                           period,
                           l.amount,
                           std::max<std::int64_t>(used, 0),
                           PeriodEnd(period, now)};
    }
    return std::nullopt;
}

// Breaks go before limits, so a player on a break hears of the break even if a limit would be
// passed too.
std::optional<PlayLimits::Refusal> PlayLimits::CheckStake(std::int64_t userId, std::int64_t amount) {
    if (auto r = CheckBreaks(userId)) return r;
    return CheckLimits(userId, "Loss", amount);
}

std::optional<PlayLimits::Refusal> PlayLimits::CheckDeposit(std::int64_t userId, std::int64_t amount) {
    if (auto r = CheckBreaks(userId)) return r;
    return CheckLimits(userId, "Deposit", amount);
}

// Lists all six pairs of kind and period, with Amount 0 where no limit is set, so a client need
// not handle absent entries. A pending change is shown only while it waits, since Read has already
// applied one that is due.
Reply PlayLimits::Get(std::int64_t userId, std::optional<std::int64_t> since) {
    const std::int64_t now = ctx.clock.Now();
    auto u = ctx.db.Prepare(
        "SELECT reminder_minutes, cool_off_until, excluded_until, age_declared_at FROM users WHERE id = ?");
    u.Bind(userId);
    u.Step();
    auto time = [&](JsonOut& out, const char* key, std::int64_t t) {
        out.Key(key);
        // A break that has ended is written as null, like one never taken. The declaration lies in
        // the past by nature, so for that key a nonzero time is enough.
        if (t > now || (t > 0 && std::string_view(key) == "AgeDeclaredAt"))
            out.Str(Clock::Iso(t));
        else
            out.Null();
    };
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    out.Key("Limits").BeginArray();
    for (const char* kind : kinds) {
        for (const char* period : periods) {
            const Limit l = Read(userId, kind, period);
            out.Begin().Field("Kind", kind).Field("Period", period).Field("Amount", l.amount);
            out.Field("Used", std::max<std::int64_t>(Used(userId, kind, PeriodStart(period, now)), 0));
            out.Field("ResetsAt", Clock::Iso(PeriodEnd(period, now)));
            out.Key("PendingAmount");
            if (l.pendingFrom > 0)
                out.Int(l.pendingAmount);
            else
                out.Null();
            out.Key("PendingFrom");
            if (l.pendingFrom > 0)
                out.Str(Clock::Iso(l.pendingFrom));
            else
                out.Null();
            out.End();
        }
    }
    out.EndArray();
    out.Field("ReminderMinutes", u.Int(0));
    time(out, "CoolOffUntil", u.Int(1));
    time(out, "ExcludedUntil", u.Int(2));
    time(out, "AgeDeclaredAt", u.Int(3));
    // The sign is the reverse of the one in Used: a stake of 100 with 30 paid back counts there as
    // a loss of 70 and here as -70.
    if (since) {
        // What the session's rupee games brought: positive is a gain.
        auto q = ctx.db.Prepare(
            "SELECT COALESCE(SUM(CASE WHEN kind = 'stake' THEN -amount ELSE amount END), 0) FROM transactions "
            "WHERE user_id = ? AND game_type = 1 AND kind IN ('stake', 'reward', 'cashback', 'contest') AND "
            "created_at >= ?");
        q.Bind(userId).Bind(*since);
        q.Step();
        out.Field("SessionNet", q.Int(0));
    }
    out.End().End();
    return {200, out.Text()};
}

Reply PlayLimits::SetLimit(std::int64_t userId, const std::string& kind, const std::string& period,
                           std::int64_t amount) {
    if (kind != "Deposit" && kind != "Loss") throw ApiError::BadRequest("Kind must be Deposit or Loss");
    if (period != "Day" && period != "Week" && period != "Month")
        throw ApiError::BadRequest("Period must be Day, Week or Month");
    // Zero passes the range test because it is the request to remove a limit.
    if (amount != 0 && (amount < minLimit || amount > maxLimit)) {
        throw ApiError(400, "LimitOutOfRange",
                       "Amount must be " + std::to_string(minLimit) + ".." + std::to_string(maxLimit) +
                           " rupees, or 0 for no limit");
    }
    // The comparison is with the limit in force, so a raise that came due earlier counts as the
    // current amount even though the row still shows it as pending.
    const Limit current = Read(userId, kind, period);
    const std::int64_t now = ctx.clock.Now();
    // A stricter limit protects at once; a looser one (or none) only after a day to think again.
    const bool stricter = amount != 0 && (current.amount == 0 || amount <= current.amount);
    // The whole row is replaced: a stricter amount drops a waiting raise through these defaults,
    // and a new raise takes the place of the old one and starts its day afresh.
    Limit next;
    if (stricter) {
        next.amount = amount;
    } else {
        next.amount = current.amount;
        next.pendingAmount = amount;
        next.pendingFrom = now + raiseDelay;
    }
    ctx.db
        .Prepare(
            "INSERT INTO play_limits (user_id, kind, period, amount, pending_amount, pending_from) VALUES (?, ?, ?, ?, "
            "?, ?) ON CONFLICT (user_id, kind, period) DO UPDATE SET amount = excluded.amount, pending_amount = "
            "excluded.pending_amount, pending_from = excluded.pending_from")
        .Bind(userId)
        .Bind(Lower(kind))
        .Bind(Lower(period))
        .Bind(next.amount)
        .Bind(next.pendingAmount)
        .Bind(next.pendingFrom)
        .Run();
    return Get(userId, std::nullopt);
}

Reply PlayLimits::SetReminder(std::int64_t userId, int minutes) {
    if (minutes != 0 && minutes != 15 && minutes != 30 && minutes != 60)
        throw ApiError(400, "LimitOutOfRange", "ReminderMinutes must be 0 (off), 15, 30 or 60");
    ctx.db.Prepare("UPDATE users SET reminder_minutes = ? WHERE id = ?").Bind(minutes).Bind(userId).Run();
    return Get(userId, std::nullopt);
}

// The two kinds of break live in separate columns and can run side by side; a new one is compared
// only with the stored end of its own kind.
Reply PlayLimits::TakeBreak(std::int64_t userId, const std::string& kind, const std::string& length) {
    const std::int64_t now = ctx.clock.Now();
    // Zero marks a length that matched none of the choices and leads to the error below.
    std::int64_t until = 0;
    const char* column = nullptr;
    if (kind == "CoolOff") {
        column = "cool_off_until";
        if (length == "24h") until = now + 24 * 3600;
        if (length == "7d") until = now + 7 * 86400;
        if (length == "6w") until = now + 42 * 86400;
        if (!until) throw ApiError(400, "LimitOutOfRange", "a cool-off is 24h, 7d or 6w");
    } else if (kind == "SelfExclusion") {
        column = "excluded_until";
        // Exclusions run by the calendar, so 6m from 31 August ends on the last day of February;
        // cool-offs are fixed counts of seconds.
        if (length == "6m") until = AddMonths(now, 6);
        if (length == "1y") until = AddMonths(now, 12);
        if (length == "5y") until = AddMonths(now, 60);
        if (!until) throw ApiError(400, "LimitOutOfRange", "a self-exclusion is 6m, 1y or 5y");
    } else {
        throw ApiError::BadRequest("Kind must be CoolOff or SelfExclusion");
    }
    // A column name cannot be bound as a parameter, so it is joined into the text; it is one of
    // the two literals above and no request text.
    auto q = ctx.db.Prepare(std::string("SELECT ") + column + " FROM users WHERE id = ?");
    q.Bind(userId);
    q.Step();
    // Taken in a calm moment, it holds against a later impulse: it can be lengthened, never cut.
    if (q.Int(0) > until) {
        Refusal r{kind == "CoolOff" ? "CoolingOff" : "SelfExcluded", "", "", 0, 0, q.Int(0)};
        JsonOut out;
        out.Begin().Field("Status", "BreakInForce").Field("Message", r.Message());
        out.Key("Result").Begin().Field("Until", Clock::Iso(q.Int(0))).End().End();
        return {200, out.Text()};
    }
    ctx.db.Prepare(std::string("UPDATE users SET ") + column + " = ? WHERE id = ?").Bind(until).Bind(userId).Run();
    return Get(userId, std::nullopt);
}

// Zero means undeclared, as CheckBreaks reads it. The condition in the UPDATE makes a repeated
// call change no row.
void PlayLimits::DeclareAge(std::int64_t userId) {
    ctx.db.Prepare("UPDATE users SET age_declared_at = ? WHERE id = ? AND age_declared_at = 0")
        .Bind(ctx.clock.Now())
        .Bind(userId)
        .Run();
}

}  // namespace vserver
