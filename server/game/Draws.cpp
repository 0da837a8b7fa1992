/*
 * Holds the two daily draws, Blind and Seen, and pays out the Blind entries. Nothing here runs on
 * a timer: a Blind draw is held when RunDue is called after its scheduled time, and a Seen
 * combination is made when first asked for. Both are stored in the draws table, where an existing
 * row for the kind and date means the draw is done and is not repeated. Holding a Blind draw
 * settles the waiting entries at once, crediting winners and notifying each owner.
 */
#include "server/game/Draws.h"

#include "server/db/Statement.h"
#include "server/game/DaySeeds.h"
#include "server/game/JsonOut.h"
#include "server/game/PushQueue.h"
#include "server/game/RewardTable.h"
#include "server/game/Wallet.h"

#include <algorithm>
#include <string_view>

namespace vserver {

namespace {
// Relies on the column order id, b1 to b5, r1, drawn_at; a query passed here must select them in
// that order.
Draws::Combination Read(Statement& q) {
    Draws::Combination c;
    c.id = q.Int(0);
    for (int i = 0; i < 5; ++i) c.black[static_cast<std::size_t>(i)] = static_cast<int>(q.Int(1 + i));
    c.red = static_cast<int>(q.Int(6));
    c.drawnAt = q.Int(7);
    return c;
}
}  // namespace

// With drawMinuteOfDay at 1200 the draw is at 20:00: at 19:59 this gives yesterday's 20:00, and at
// 20:00 exactly it gives today's.
std::int64_t Draws::PreviousDrawTime(std::int64_t t) const {
    std::int64_t today = Clock::StartOfDay(t) + ctx.settings.drawMinuteOfDay * 60;
    return today <= t ? today : today - 86400;
}

std::int64_t Draws::NextDrawTime(std::int64_t t) const { return PreviousDrawTime(t) + 86400; }

// Position does not matter: 1 2 3 4 5 against 5 9 1 20 30 gives 2. A number repeated in the first
// list would count each time, so entries must hold distinct numbers, as SaveUserNumber enforces.
int Draws::BlackMatches(const std::array<int, 5>& numbers, const std::array<int, 5>& winning) {
    int count = 0;
    for (int n : numbers) count += std::find(winning.begin(), winning.end(), n) != winning.end() ? 1 : 0;
    return count;
}

Draws::Combination Draws::Insert(const char* kind, const std::string& date, std::int64_t drawnAt) {
    Combination c;
    // Fixed numbers replace the Seen draw only: the first five are black and the sixth is red.
    // Blind draws still come from the seed.
    if (const auto& fixed = ctx.settings.seenNumbers; fixed && std::string_view(kind) == "seen") {
        std::copy(fixed->begin(), fixed->begin() + 5, c.black.begin());
        c.red = (*fixed)[5];
    } else {
        // From the day's committed seed: anyone can check the draw once the seed is revealed.
        const bool seen = std::string_view(kind) == "seen";
        // Both kinds use the same day's seed; the subject is what keeps their numbers apart.
        // DaySeeds::For may insert a row of its own, so it has to run before the insert below
        // whose id is read back.
        const auto drawn = engine::DrawProof::Lottery(
            DaySeeds(ctx).For(date), date, seen ? engine::DrawProof::seenSubject : engine::DrawProof::blindSubject);
        c.black = drawn.black;
        c.red = drawn.red;
    }
    c.drawnAt = drawnAt;
    auto q = ctx.db.Prepare(
        "INSERT INTO draws (kind, draw_date, drawn_at, b1, b2, b3, b4, b5, r1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.Bind(kind).Bind(date).Bind(drawnAt);
    for (int n : c.black) q.Bind(n);
    q.Bind(c.red);
    q.Run();
    c.id = ctx.db.LastInsertId();
    return c;
}

std::int64_t Draws::RunDue() {
    std::int64_t due = PreviousDrawTime(ctx.clock.Now());
    // The date of the draw, not of the moment: before today's draw time this is still yesterday.
    std::string date = Clock::Date(due);
    auto q = ctx.db.Prepare("SELECT 1 FROM draws WHERE kind = 'blind' AND draw_date = ?");
    q.Bind(date);
    if (q.Step()) return due;
    // After a pause of several days only the latest draw is held; it takes every waiting entry.
    Settle(Insert("blind", date, due));
    return due;
}

// Takes paid, saved Blind entries with a correct quiz answer; wrong answers were already settled
// in SubmitQuiz. There is no lower limit on saved_at, so an entry missed by an earlier draw is
// picked up by this one.
void Draws::Settle(const Combination& draw) {
    struct Entry {
        std::int64_t id, userId;
        int stake, gameType;
        std::array<int, 5> black;
        int red;
    };
    std::vector<Entry> entries;
    auto q = ctx.db.Prepare(
        "SELECT id, user_id, coin_value, game_type, b1, b2, b3, b4, b5, r1 FROM entries "
        "WHERE settled = 0 AND game_category = 0 AND saved = 1 AND paid = 1 AND quiz_submitted = 1 "
        "AND is_correct = 1 AND saved_at < ?");
    // The comparison is strict: an entry saved in the very second of the draw waits for the next
    // one.
    q.Bind(draw.drawnAt);
    // All rows are collected before any is settled, because the loop below updates the same table
    // this query reads.
    while (q.Step()) {
        Entry e{
            q.Int(0), q.Int(1), static_cast<int>(q.Int(2)), static_cast<int>(q.Int(3)), {}, static_cast<int>(q.Int(9))};
        for (int i = 0; i < 5; ++i) e.black[static_cast<std::size_t>(i)] = static_cast<int>(q.Int(4 + i));
        entries.push_back(e);
    }
    Wallet wallet(ctx);
    for (const Entry& e : entries) {
        int won = RewardTable::Reward(BlackMatches(e.black, draw.black), e.red == draw.red ? 1 : 0, e.stake);
        // Losing entries are marked too, with amount 0, or the next draw would take them again.
        // The draw id lets Entries::Detail show the combination the entry played against.
        ctx.db.Prepare("UPDATE entries SET settled = 1, amount_won = ?, draw_id = ? WHERE id = ?")
            .Bind(won)
            .Bind(draw.id)
            .Bind(e.id)
            .Run();
        if (won > 0) wallet.Post(e.userId, e.gameType, true, won, "Blind Game Won", Wallet::Kind::Reward, e.id);
        TellBlindResult(e.userId, e.id, e.gameType, won);
    }
}

// The owner's devices hear the result of their entry when the draw that settles it is held.
void Draws::TellBlindResult(std::int64_t userId, std::int64_t entryId, int gameType, int won) {
    // The unit carries its own leading space, giving "won 500 coins!".
    const std::string unit = gameType == 1 ? " rupees" : " coins";
    PushMessage message;
    message.title = "Blind draw result";
    message.body = won > 0 ? "Your Blind numbers won " + std::to_string(won) + unit + "!"
                           : "Your Blind numbers did not win this time.";
    message.link = "vandrel://transactions";
    message.sender = "vandrel-server";
    message.data = {{"Kind", "BlindResult"},
                    {"UserNumberId", std::to_string(entryId)},
                    {"GameType", std::to_string(gameType)},
                    {"AmountWon", std::to_string(won)}};
    PushQueue(ctx).ToUser(userId, message);
}

Draws::Combination Draws::SeenFor(const std::string& date) {
    auto q =
        ctx.db.Prepare("SELECT id, b1, b2, b3, b4, b5, r1, drawn_at FROM draws WHERE kind = 'seen' AND draw_date = ?");
    q.Bind(date);
    if (q.Step()) return Read(q);
    // The draw time is the start of the day, not the time of the first request. Later calls read
    // the stored row, so every Seen entry of a date is measured against the same numbers.
    return Insert("seen", date, Clock::DayStart(date));
}

// Empty until the first Blind draw has been held.
std::optional<Draws::Combination> Draws::LatestBlind() {
    auto q = ctx.db.Prepare(
        "SELECT id, b1, b2, b3, b4, b5, r1, drawn_at FROM draws WHERE kind = 'blind' ORDER BY drawn_at DESC LIMIT 1");
    if (!q.Step()) return std::nullopt;
    return Read(q);
}

std::optional<Draws::Combination> Draws::ById(std::int64_t id) {
    auto q = ctx.db.Prepare("SELECT id, b1, b2, b3, b4, b5, r1, drawn_at FROM draws WHERE id = ?");
    q.Bind(id);
    if (!q.Step()) return std::nullopt;
    return Read(q);
}

Reply Draws::Answer(const Combination& c) {
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    out.Field("B1", c.black[0]).Field("B2", c.black[1]).Field("B3", c.black[2]);
    out.Field("B4", c.black[3]).Field("B5", c.black[4]).Field("R1", c.red);
    out.Field("WinningDate", Clock::Iso(c.drawnAt));
    out.End().End();
    return {200, out.Text()};
}

Reply Draws::SeenWinningNumber() { return Answer(SeenFor(Clock::Date(ctx.clock.Now()))); }

Reply Draws::BlindWinningNumber() {
    // Must come first: it guarantees at least one Blind row, which the dereference below needs. A
    // plain request for the numbers can therefore hold the draw and pay its winners.
    RunDue();
    return Answer(*LatestBlind());
}

Reply Draws::RemainingTime() {
    std::int64_t now = ctx.clock.Now();
    JsonOut out;
    // The next draw is strictly later than now, so this never reaches zero: at the draw second
    // itself it shows a full day.
    out.Begin().Field("Status", "OK").Field("RemainingTime", Clock::Duration(NextDrawTime(now) - now)).End();
    return {200, out.Text()};
}

}  // namespace vserver
