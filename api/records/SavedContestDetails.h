#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace api {

// One saved set of a contest: the system's number and both players'.
struct SavedSet {
    std::optional<std::string> contestDetailId;
    std::int32_t contestId = 0;
    std::int32_t systemNo = 0;
    std::int32_t myUserNo = 0;
    std::int32_t otherUserNo = 0;
    bool isGameWon = false;
    std::optional<std::string> addedOn;
    // The contest's outcome, when the server carries it in this answer (the third set's);
    // absent otherwise.
    std::optional<std::int32_t> amountWon;
};

// The last saved set of the open contest: the last accepted save answer.
struct SavedContestDetails {
    static inline std::optional<std::string> status;
    static inline SavedSet set;

    static void Reset() {
        status.reset();
        set = {};
    }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("status", status);
        visit("contestDetailId", set.contestDetailId);
        visit("contestId", set.contestId);
        visit("systemNo", set.systemNo);
        visit("myUserNo", set.myUserNo);
        visit("otherUserNo", set.otherUserNo);
        visit("isGameWon", set.isGameWon);
        visit("addedOn", set.addedOn);
        visit("amountWon", set.amountWon);
    }
};

}  // namespace api
