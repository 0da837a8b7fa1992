/*
 * Keeps the open contest in static members, so the whole process shares one copy and no instance
 * is needed. Reset returns the fields to their empty state, and Visit hands each one with its name
 * to a visitor, which is how lookups by name reach them. Declarations, Reset and Visit are three
 * separate lists that have to be changed together.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace api {

// The open contest, from its creation until the next one.
struct CreatedContestDetails {
    static inline std::optional<std::string> status;
    // The integers have no absent state: 0 is also what they hold before anything is stored and
    // after Reset.
    static inline std::int32_t contestId = 0;
    static inline std::int32_t userId = 0;
    static inline std::optional<std::string> gameDate;
    static inline std::optional<std::string> gameType;
    static inline std::optional<std::string> coinValue;
    static inline std::optional<std::string> addedOn;
    static inline std::int32_t amountWon = 0;
    static inline std::optional<std::string> gameNumber;
    static inline std::optional<std::string> lastMultiplier;
    static inline std::optional<std::string> updatedOn;
    static inline std::optional<std::string> isGameCompleted;
    static inline std::optional<std::string> refNumber;
    static inline std::optional<std::string> userName;
    static inline std::optional<std::string> profilePic;
    static inline std::optional<std::string> mobileNo;
    static inline std::optional<std::string> condition;

    // A field left out here would keep the previous contest's value after a reset.
    static void Reset() {
        status.reset();
        contestId = 0;
        userId = 0;
        gameDate.reset();
        gameType.reset();
        coinValue.reset();
        addedOn.reset();
        amountWon = 0;
        gameNumber.reset();
        lastMultiplier.reset();
        updatedOn.reset();
        isGameCompleted.reset();
        refNumber.reset();
        userName.reset();
        profilePic.reset();
        mobileNo.reset();
        condition.reset();
    }

    // The visitor is called with optional texts and with integers, so it has to accept both, as a
    // generic lambda does. The key strings are the names used in lookups.
    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("status", status);
        visit("contestId", contestId);
        visit("userId", userId);
        visit("gameDate", gameDate);
        visit("gameType", gameType);
        visit("coinValue", coinValue);
        visit("addedOn", addedOn);
        visit("amountWon", amountWon);
        visit("gameNumber", gameNumber);
        visit("lastMultiplier", lastMultiplier);
        visit("updatedOn", updatedOn);
        visit("isGameCompleted", isGameCompleted);
        visit("refNumber", refNumber);
        visit("userName", userName);
        visit("profilePic", profilePic);
        visit("mobileNo", mobileNo);
        visit("condition", condition);
    }
};

}  // namespace api
