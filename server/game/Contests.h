#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include "engine/services/DrawProof.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vserver {

class JsonOut;

// Near-or-far contests against a simulated opponent. The outcome is fixed when the stake is paid
// (never before, so it cannot be known to a player deciding whether to pay); each saved set is
// then drawn to agree with it, and the third set's answer tells it.
class Contests {
public:
    struct Set {
        int systemNo;
        int otherNo;
    };

    explicit Contests(GameContext& context) : ctx(context) {}

    Reply Create(std::int64_t userId, int coinValue, int gameType, int condition);
    Reply Save(std::int64_t userId, std::int64_t contestId, int myUserNo);
    // A contest of the player's as the transaction list's detail shows it: stake, the sets played
    // and, once it is over, the outcome.
    Reply Detail(std::int64_t userId, std::int64_t contestId);
    // Fixes the outcome of a contest whose stake has just been paid.
    void Decide(std::int64_t contestId);
    // Removes unpaid contests older than the settings allow.
    void ExpireUnpaid();

    // The simulated opponents' names, which no player may take.
    static bool IsOpponentName(std::string_view name);

    // Picks the system's and the opponent's numbers so that the player wins (or loses) the set
    // under the condition's rule: 0 nearer wins, 1 farther wins; a tie is the player's.
    // Derived from the seed of the contest's day, so that the player can check it.
    static Set DrawSet(const engine::DrawProof::Seed& seed, const std::string& date, std::int64_t contestId, int setNo,
                       int condition, int myNo, bool playerWins, int maxNumber);
    static bool PlayerWinsSet(int condition, int systemNo, int myNo, int otherNo);
    // The contest's sets as an array under "Sets"; the two answers that list them name the flag apart.
    static void WriteSets(GameContext& ctx, JsonOut& out, std::int64_t contestId, const char* wonKey);

private:
    void Complete(std::int64_t contestId);
    void WriteContest(class JsonOut& out, std::int64_t contestId);

    GameContext& ctx;
};

}  // namespace vserver
