#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vserver {

// The daily Blind draw at the set time, and the day's Seen combination.
class Draws {
public:
    struct Combination {
        std::int64_t id = 0;
        std::array<int, 5> black{};
        int red = 0;
        std::int64_t drawnAt = 0;
    };

    explicit Draws(GameContext& context) : ctx(context) {}

    // The scheduled draw time at or before `t`, and the first one after it.
    std::int64_t PreviousDrawTime(std::int64_t t) const;
    std::int64_t NextDrawTime(std::int64_t t) const;

    // Holds the latest scheduled draw if it has not been held yet and settles the Blind entries
    // saved before it. Returns the time of that draw.
    std::int64_t RunDue();
    Combination SeenFor(const std::string& date);
    std::optional<Combination> LatestBlind();
    std::optional<Combination> ById(std::int64_t id);

    Reply SeenWinningNumber();
    Reply BlindWinningNumber();
    Reply RemainingTime();

    static int BlackMatches(const std::array<int, 5>& numbers, const std::array<int, 5>& winning);

private:
    Combination Insert(const char* kind, const std::string& date, std::int64_t drawnAt);
    void Settle(const Combination& draw);
    void TellBlindResult(std::int64_t userId, std::int64_t entryId, int gameType, int won);
    Reply Answer(const Combination& c);

    GameContext& ctx;
};

}  // namespace vserver
