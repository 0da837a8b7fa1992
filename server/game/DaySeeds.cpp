/*
 * Keeps one seed per date in the day_seeds table and controls when it may be shown. A seed is made
 * and stored with its commitment the first time its date is asked for, and later calls read the
 * stored row. The public side goes through a separate lookup that never creates a row and leaves
 * the seed out until the day has ended. Both replies are built from that lookup, so they follow
 * the same reveal rule.
 */
#include "server/game/DaySeeds.h"

#include "server/db/Statement.h"
#include "server/game/ApiError.h"
#include "server/game/Crypto.h"
#include "server/game/JsonOut.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace vserver {

using engine::DrawProof;

namespace {
// With repeatableSeeds set, the seed is the SHA-256 of that setting and the date, so a rerun gets
// the same seeds and each date still has its own. Otherwise it is filled from OpenSSL's generator.
DrawProof::Seed NewSeed(const ServerSettings& settings, const std::string& date) {
    DrawProof::Seed seed{};
    if (settings.repeatableSeeds) {
        const std::string hex =
            Crypto::Sha256Hex("vandrel-test-seed|" + std::to_string(*settings.repeatableSeeds) + "|" + date);
        return *DrawProof::SeedFromHex(hex);
    }
    if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1) throw std::runtime_error("RAND_bytes failed");
    return seed;
}

bool IsDate(const std::string& d) {
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (d[i] < '0' || d[i] > '9') return false;
    // Digits and dashes alone would let 2023-02-30 through. The date must also come back unchanged
    // from the conversion to a time and back.
    return Clock::Date(Clock::DayStart(d)) == d;
}
}  // namespace

// The first second after the day, 86400 seconds from its start. Revealing sooner would let players
// work out numbers still to be drawn from this seed.
std::int64_t DaySeeds::RevealTime(const std::string& date) const { return Clock::DayStart(date) + 86400; }

DrawProof::Seed DaySeeds::For(const std::string& date) {
    auto q = ctx.db.Prepare("SELECT seed FROM day_seeds WHERE draw_date = ?");
    q.Bind(date);
    if (q.Step()) {
        if (auto seed = DrawProof::SeedFromHex(q.Text(0))) return *seed;
        // Making a new seed here would contradict the commitment already published for the date,
        // so the call fails instead.
        throw std::runtime_error("the stored seed of " + date + " is damaged");
    }
    const DrawProof::Seed seed = NewSeed(ctx.settings, date);
    // Seed and commitment go into one row in one statement, so neither is ever stored without the
    // other.
    ctx.db
        .Prepare(
            "INSERT INTO day_seeds (draw_date, seed, commitment, committed_at) VALUES (?, ?, ?, ?) ON CONFLICT DO "
            "NOTHING")
        .Bind(date)
        .Bind(DrawProof::Hex(seed))
        .Bind(DrawProof::Commitment(seed))
        .Bind(ctx.clock.Now())
        .Run();
    return seed;
}

// Called for the rows it leaves behind; the returned seeds are dropped. Dates that already have a
// row are only read, so repeating the call is harmless.
void DaySeeds::CommitAhead() {
    const std::int64_t now = ctx.clock.Now();
    For(Clock::Date(now));
    For(Clock::Date(now + 86400));
}

std::optional<DaySeeds::Day> DaySeeds::Public(const std::string& date) {
    auto q = ctx.db.Prepare("SELECT seed, commitment, committed_at FROM day_seeds WHERE draw_date = ?");
    q.Bind(date);
    if (!q.Step()) return std::nullopt;
    Day day;
    day.date = date;
    day.commitment = q.Text(1);
    day.committedAt = q.Int(2);
    day.revealsAt = RevealTime(date);
    // Before the reveal time the seed stays empty, and WriteDay turns that into null. At exactly
    // the reveal time it is already shown.
    if (ctx.clock.Now() >= day.revealsAt) day.seed = DrawProof::SeedFromHex(q.Text(0));
    return day;
}

// Writes fields only: the caller opens and closes the object around them, which lets OneDay add
// the draws to the same object.
void DaySeeds::WriteDay(JsonOut& out, const Day& day) {
    out.Field("Date", day.date)
        .Field("Commitment", day.commitment)
        .Field("CommittedAt", Clock::Iso(day.committedAt))
        .Field("RevealsAt", Clock::Iso(day.revealsAt))
        .Key("Seed");
    if (day.seed)
        out.Str(DrawProof::Hex(*day.seed));
    else
        out.Null();
}

Reply DaySeeds::List() {
    const std::int64_t now = ctx.clock.Now();
    // Tomorrow's commitment is there from the first request of a draw period on.
    auto missing = ctx.db.Prepare("SELECT COUNT(*) FROM day_seeds WHERE draw_date IN (?, ?)");
    missing.Bind(Clock::Date(now)).Bind(Clock::Date(now + 86400));
    missing.Step();
    // Fewer than two rows means today's or tomorrow's is absent.
    if (missing.Int(0) < 2) CommitAhead();
    std::vector<std::string> dates;
    auto q = ctx.db.Prepare("SELECT draw_date FROM day_seeds ORDER BY draw_date DESC LIMIT 90");
    while (q.Step()) dates.push_back(q.Text(0));
    JsonOut out;
    out.Begin().Field("Status", "OK").Field("Scheme", "vandrel-draw-1").Key("Results").BeginArray();
    for (const std::string& date : dates) {
        out.Begin();
        // The date was just read from day_seeds, so Public finds its row and the result can be
        // dereferenced.
        WriteDay(out, *Public(date));
        out.End();
    }
    out.EndArray().End();
    return {200, out.Text()};
}

Reply DaySeeds::OneDay(const std::string& date) {
    // Malformed dates are a bad request, while a valid date without a row is not found. Asking for
    // a day never commits a seed for it.
    if (!IsDate(date)) throw ApiError::BadRequest("date must be YYYY-MM-DD");
    auto day = Public(date);
    if (!day) throw ApiError::NotFound("day");
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    WriteDay(out, *day);
    for (const char* kind : {"seen", "blind"}) {
        out.Key(std::string_view(kind) == "seen" ? "Seen" : "Blind");
        auto d = ctx.db.Prepare("SELECT b1, b2, b3, b4, b5, r1, drawn_at FROM draws WHERE kind = ? AND draw_date = ?");
        d.Bind(kind).Bind(date);
        // Nothing is drawn here: a combination not yet stored shows as null, and the loop goes on
        // to the other kind.
        if (!d.Step()) {
            out.Null();
            continue;
        }
        out.Begin()
            .Field("B1", d.Int(0))
            .Field("B2", d.Int(1))
            .Field("B3", d.Int(2))
            .Field("B4", d.Int(3))
            .Field("B5", d.Int(4))
            .Field("R1", d.Int(5))
            .Field("DrawnAt", Clock::Iso(d.Int(6)))
            .End();
    }
    out.End().End();
    return {200, out.Text()};
}

}  // namespace vserver
