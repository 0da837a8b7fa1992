#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <array>
#include <cstdint>
#include <string>

namespace vserver {

// Number-draw entries: the player's numbers, the Blind save, the quiz and the Seen settlement.
class Entries {
public:
    struct Stake {
        int coinValue;
        int gameType;
        int gameCategory;  // 0 Blind, 1 Seen
    };
    struct Quiz {
        int userNumberId;
        int questionId;
        std::string questionName;
        std::string givenAnswer;
        bool isCorrectAnswer;
    };

    explicit Entries(GameContext& context) : ctx(context) {}

    Reply GetUserNumber(std::int64_t userId, const Stake& stake);
    Reply SaveUserNumber(std::int64_t userId, const Stake& stake, const std::array<int, 5>& black, int red);
    Reply SubmitQuiz(std::int64_t userId, const Quiz& quiz);
    Reply Detail(std::int64_t userId, std::int64_t entryId);
    // The player's entry whose quiz is still to be submitted; throws otherwise.
    void OwnedQuizEntry(std::int64_t userId, std::int64_t entryId);
    // After an entry's stake is paid, in the same transaction: a Seen entry's numbers are drawn
    // now, and its other unpaid offers of the day go.
    void Paid(std::int64_t entryId);
    // Gives an entry its numbers: the one place an entry's chance is drawn.
    void DrawEntryNumbers(std::int64_t entryId);
    // Removes unpaid entries older than the settings allow.
    void ExpireUnpaid();

private:
    void WriteEntry(class JsonOut& out, std::int64_t entryId);
    std::int64_t OwnedEntry(std::int64_t userId, std::int64_t entryId);

    GameContext& ctx;
};

}  // namespace vserver
