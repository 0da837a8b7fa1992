/*
 * Keeps one created contest in process-wide static storage, together with the status of its
 * answer. Reset returns both to their empty state. Visit presents the nested contest as a flat
 * list of keys, so a reader asks for "contestId" and needs no "contest." prefix.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace api {

// A contest as the server made it: its identifier, the opponent it paired and what it will pay.
struct CreatedContest {
    // The integer fields start at 0, so unlike the optional texts they can't tell a missing value
    // from a real zero.
    std::int32_t contestId = 0;
    std::int32_t userId = 0;
    std::optional<std::string> gameDate;
    std::optional<std::string> gameType;
    std::optional<std::string> coinValue;
    std::optional<std::string> addedOn;
    std::int32_t amountWon = 0;
    std::optional<std::string> gameNumber;
    std::optional<std::string> lastMultiplier;
    std::optional<std::string> updatedOn;
    // Held as text rather than bool, so absent stays distinct from any value sent.
    std::optional<std::string> isGameCompleted;
    std::optional<std::string> refNumber;
    std::optional<std::string> userName;
    std::optional<std::string> profilePic;
    std::optional<std::string> mobileNo;
    std::optional<std::string> condition;
};

// The open contest, from its creation until the next one: the last accepted creation answer.
struct CreatedContestDetails {
    static inline std::optional<std::string> status;
    static inline CreatedContest contest;

    static void Reset() {
        status.reset();
        // Assigning a fresh value clears every member at once, so fields added to CreatedContest
        // later are reset too.
        contest = {};
    }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        // These keys are what lookups compare with; a new member stays invisible to them until it
        // gets a line here.
        visit("status", status);
        visit("contestId", contest.contestId);
        visit("userId", contest.userId);
        visit("gameDate", contest.gameDate);
        visit("gameType", contest.gameType);
        visit("coinValue", contest.coinValue);
        visit("addedOn", contest.addedOn);
        visit("amountWon", contest.amountWon);
        visit("gameNumber", contest.gameNumber);
        visit("lastMultiplier", contest.lastMultiplier);
        visit("updatedOn", contest.updatedOn);
        visit("isGameCompleted", contest.isGameCompleted);
        visit("refNumber", contest.refNumber);
        visit("userName", contest.userName);
        visit("profilePic", contest.profilePic);
        visit("mobileNo", contest.mobileNo);
        visit("condition", contest.condition);
    }
};

}  // namespace api
