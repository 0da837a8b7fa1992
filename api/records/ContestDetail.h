#pragma once

#include <optional>
#include <string>
#include <vector>

namespace api {

// One duel as a transaction row's detail reads it: the stake, the opponent, the sets played and,
// once the contest is over, what it paid.
struct ContestDetail {
    struct Set {
        std::optional<std::string> systemNo;
        std::optional<std::string> myUserNo;
        std::optional<std::string> otherUserNo;
        bool won = false;
    };
    std::optional<std::string> status;
    std::optional<std::string> contestId;
    std::optional<std::string> coinValue;
    std::optional<std::string> gameType;
    std::optional<std::string> condition;
    std::optional<std::string> userName;
    std::optional<std::string> gameDate;
    std::optional<std::string> amountWon;  // "null" while the contest is not over
    std::optional<std::string> refNumber;
    bool completed = false;
    std::vector<Set> sets;
};

}  // namespace api
