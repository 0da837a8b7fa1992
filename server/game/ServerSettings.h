#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vserver {

// Operator settings; main() fills them from the command line.
struct ServerSettings {
    int drawMinuteOfDay = 0;  // UTC minute of the daily draw
    int otpLength = 6;
    int otpExpirySeconds = 300;
    int otpMaxWrongTries = 5;
    int otpSendsPerHour = 5;                // codes delivered to a number, resends included
    int otpFirstWaitSeconds = 30;           // between a number's codes; doubles with each one
    int otpRequestsPerAddressPerHour = 30;  // sign-in and sign-up requests from one client address
    int paymentCodeLength = 8;
    int paymentWrongCodesPerHour = 10;          // per account, over all its payment pages
    int paymentTicketSeconds = 900;             // a payment page's ticket: opening it, the code, paying
    int guestsPerAddressPerHour = 10;           // guest accounts one client address may create
    int tokenLifetimeSeconds = 30 * 24 * 3600;  // since the token's last use
    int tokensPerAccount = 5;                   // the oldest beyond this are revoked when a new one is issued
    int unpaidLifetimeSeconds = 24 * 3600;      // unpaid entries and contests older than this are removed
    int joiningBonus = 1000;
    int lossBonusLimit =
        3;  // consecutive lost Seen games that earn the loss bonus: the client's consecutiveLostCountLimit
    int lossBonusAmount = 500;
    int minimumVersion = 1;
    int duelMax = 68;         // duel numbers are 1..duelMax
    std::string publicUrl;    // base of picture addresses; empty: the server's own listening address
    std::string operatorKey;  // publishing push messages needs it; empty: publishing is off

    // Set with --seed: each day's seed follows from it instead of the secure generator, so that a
    // test run repeats. Anyone knowing it knows every draw: never for real play.
    std::optional<std::uint64_t> repeatableSeeds;

    // Fixed numbers, for end-to-end tests (--seen-numbers, --player-numbers): B1..B5 and R1.
    std::optional<std::array<int, 6>> seenNumbers;    // every day's Seen combination
    std::optional<std::array<int, 6>> playerNumbers;  // every entry's handed-out numbers
};

}  // namespace vserver
