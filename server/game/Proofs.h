#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <cstdint>

namespace vserver {

// What a player needs to check an entry or a contest of their own: the day's commitment, the
// seed once revealed, the subject the numbers were drawn for, and what was stored and paid.
class Proofs {
public:
    explicit Proofs(GameContext& context) : ctx(context) {}

    Reply Entry(std::int64_t userId, std::int64_t entryId);
    Reply Contest(std::int64_t userId, std::int64_t contestId);

private:
    GameContext& ctx;
};

}  // namespace vserver
