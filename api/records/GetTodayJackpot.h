/*
 * Holds both jackpot amounts and the answer's status as static texts for the whole process, with
 * Reset to make them absent and Visit to pass them on by name.
 */
#pragma once

#include <optional>
#include <string>

namespace api {

// Today's jackpots of the 100-coin and the 500-coin stakes.
struct GetTodayJackpot {
    static inline std::optional<std::string> status;
    // An absent amount is distinct from the text "0".
    static inline std::optional<std::string> jackpot100Amount;
    static inline std::optional<std::string> jackpot500Amount;

    static void Reset() {
        status.reset();
        jackpot100Amount.reset();
        jackpot500Amount.reset();
    }

    template <class Visitor>
    static void Visit(Visitor&& visit) {
        visit("status", status);
        visit("jackpot100Amount", jackpot100Amount);
        visit("jackpot500Amount", jackpot500Amount);
    }
};

}  // namespace api
