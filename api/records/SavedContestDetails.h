#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace api {

// The last saved set of the open contest.
struct SavedContestDetails {
    static inline std::optional<std::string> status;
    static inline std::optional<std::string> contestDetailId;
    static inline std::int32_t contestId = 0;
    static inline std::int32_t systemNo = 0;
    static inline std::int32_t myUserNo = 0;
    static inline std::int32_t otherUserNo = 0;
    static inline bool isGameWon = false;
    static inline std::optional<std::string> addedOn;
    // The contest's outcome, when the server carries it in this answer (the third set's);
    // absent otherwise.
    static inline std::optional<std::int32_t> amountWon;

    static void Reset() {
        status.reset();
        contestDetailId.reset();
        contestId = 0;
        systemNo = 0;
        myUserNo = 0;
        otherUserNo = 0;
        isGameWon = false;
        addedOn.reset();
        amountWon.reset();
    }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("status", status);
        visit("contestDetailId", contestDetailId);
        visit("contestId", contestId);
        visit("systemNo", systemNo);
        visit("myUserNo", myUserNo);
        visit("otherUserNo", otherUserNo);
        visit("isGameWon", isGameWon);
        visit("addedOn", addedOn);
        visit("amountWon", amountWon);
    }
};

}  // namespace api
