#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include "engine/services/DrawProof.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vserver {

// Each day's secret seed: committed (its SHA-256 published) before the day's first draw, used for
// every number that decides money that day, and revealed once the day is over.
class DaySeeds {
public:
    struct Day {
        std::string date;
        std::string commitment;
        std::int64_t committedAt = 0;
        std::optional<engine::DrawProof::Seed> seed;  // only once revealed
        std::int64_t revealsAt = 0;
    };

    explicit DaySeeds(GameContext& context) : ctx(context) {}

    // The seed to draw with on `date`, made and committed on first use.
    engine::DrawProof::Seed For(const std::string& date);
    // Commits today's and tomorrow's seeds, so that a day's commitment is public before it starts.
    void CommitAhead();
    std::optional<Day> Public(const std::string& date);
    std::int64_t RevealTime(const std::string& date) const;

    // The public listing: commitments of the days committed, newest first, with the seed of
    // every day that is over.
    Reply List();
    // One day's commitment, seed once revealed, and its Seen and Blind combinations.
    Reply OneDay(const std::string& date);

    static void WriteDay(class JsonOut& out, const Day& day);

private:
    GameContext& ctx;
};

}  // namespace vserver
