#pragma once

#include "api/Call.h"
#include "api/ProofCheck.h"
#include "engine/Event.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The calls of responsible play and of the draws' proofs.
namespace api::call {

// One of the six limits: Kind "Deposit"/"Loss", Period "Day"/"Week"/"Month".
struct PlayLimit {
    std::string kind;
    std::string period;
    std::int32_t amount = 0;  // rupees; 0 none
    std::int32_t used = 0;
    std::string resetsAt;
    std::optional<std::int32_t> pendingAmount;  // a raise or a removal waiting its day
    std::string pendingFrom;
};

struct PlayLimits {
    std::array<PlayLimit, 6> limits{};  // Deposit then Loss, each Day, Week, Month
    std::int32_t reminderMinutes = 0;
    std::string coolOffUntil;   // empty when none runs
    std::string excludedUntil;  // empty when none runs
    std::string ageDeclaredAt;
    std::optional<std::int32_t> sessionNet;  // with `since`: rupees won less rupees staked
    // A refusal's words from the server: "BreakInForce" and its message.
    std::string message;
};

// `since`: the session's start (YYYY-MM-DDTHH:MM:SS), or none.
Call<PlayLimits> GetPlayLimits(std::int32_t userId, std::optional<std::string> since);
Call<PlayLimits> SetPlayLimit(std::int32_t userId, std::string kind, std::string period, std::int32_t amount);
Call<PlayLimits> SetPlayReminder(std::int32_t userId, std::int32_t minutes);
// Refused with "BreakInForce" while a longer break runs.
Call<PlayLimits> TakePlayBreak(std::int32_t userId, std::string kind, std::string length);

// The details form's 18+ declaration, for an account that has none stored (rupee play waits for it).
Call<> DeclareAge(std::int32_t userId);

// The public listing of day commitments (GET /admin/api/Draw/GetSeeds), kept by SeenCommitments.
Call<> RememberCommitments();

// The entry's proof, checked here against the commitments seen before: the verdict is this
// client's own.
Call<ProofVerdict> CheckEntryDraw(std::optional<std::string> userNumberId);
// GetContestProof of a duel's contest, checked here the same way.
Call<ProofVerdict> CheckContestDraw(std::optional<std::string> contestId);

}  // namespace api::call

namespace api {

// The day commitments this client has seen in the public listing, one key a day in its
// preference store. A kept day is never replaced: a proof that later brings another commitment
// for it is not verified.
struct SeenCommitments {
    static constexpr std::string_view keyPrefix = "drawCommitment.";
    static constexpr std::size_t keptDays = 120;
    static ProofCheck::Commitments Load();
    // Keeps each day of the listing not kept yet; days past the last keptDays are let go.
    static void Remember(const engine::JsonValue& listing);
};

// The last stake the server refused for a limit or a break, for the screens to say which and
// until when; `onRefused` fires as it is read.
struct PlayRefusal {
    static inline std::string status;  // LossLimit, DepositLimit, CoolingOff, SelfExcluded, AgeNotDeclared
    static inline std::string period;  // Day, Week, Month (limits)
    static inline std::int32_t amount = 0;
    static inline std::int32_t used = 0;
    static inline std::string until;  // ResetsAt or Until
    static inline engine::Event<> onRefused;
    static bool IsPlayRefusal(const std::optional<std::string>& status);
    // Keeps a refusal's details and tells the listeners; other answers are left alone.
    static void Read(const engine::JsonValue& answer);
    // A refusal the client knows of before asking (a payment without the declaration).
    static void Raise(std::string status);
};

}  // namespace api
