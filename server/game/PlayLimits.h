#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vserver {

// What a player sets on rupee play: deposit and loss limits per day, week and month, a session
// reminder, a cool-off and self-exclusion. The server holds every stake and payment to them.
// Lowering a limit counts at once, raising or removing it after a day; a break only lengthens.
// Rupee play and deposits wait for the player's 18+ declaration.
class PlayLimits {
public:
    static constexpr std::int64_t minLimit = 10;
    static constexpr std::int64_t maxLimit = 1'000'000;
    static constexpr std::int64_t raiseDelay = 24 * 3600;

    struct Refusal {
        std::string status;  // AgeNotDeclared, CoolingOff, SelfExcluded, DepositLimit, LossLimit
        std::string kind;    // Deposit or Loss, for a limit
        std::string period;  // Day, Week or Month, for a limit
        std::int64_t limit = 0;
        std::int64_t used = 0;
        std::int64_t until = 0;  // when the limit's period or the break ends
        std::string Message() const;
    };

    explicit PlayLimits(GameContext& context) : ctx(context) {}

    std::optional<Refusal> CheckStake(std::int64_t userId, std::int64_t amount);
    std::optional<Refusal> CheckDeposit(std::int64_t userId, std::int64_t amount);
    static Reply Refused(const Refusal& refusal);

    // Everything set, with what each limit's period has used; with `since`, the net rupee
    // result of the session that began then.
    Reply Get(std::int64_t userId, std::optional<std::int64_t> since);
    Reply SetLimit(std::int64_t userId, const std::string& kind, const std::string& period, std::int64_t amount);
    Reply SetReminder(std::int64_t userId, int minutes);
    Reply TakeBreak(std::int64_t userId, const std::string& kind, const std::string& length);
    // The sign-up's 18+ declaration: its first time is kept.
    void DeclareAge(std::int64_t userId);

    // Start and end of the calendar period (UTC; weeks from Monday) holding `t`.
    static std::int64_t PeriodStart(const std::string& period, std::int64_t t);
    static std::int64_t PeriodEnd(const std::string& period, std::int64_t t);

private:
    struct Limit {
        std::int64_t amount = 0;  // 0: none
        std::int64_t pendingAmount = -1;
        std::int64_t pendingFrom = 0;
    };
    Limit Read(std::int64_t userId, const std::string& kind, const std::string& period);
    std::int64_t Used(std::int64_t userId, const std::string& kind, std::int64_t from);
    std::optional<Refusal> CheckBreaks(std::int64_t userId);
    std::optional<Refusal> CheckLimits(std::int64_t userId, const std::string& kind, std::int64_t amount);

    GameContext& ctx;
};

}  // namespace vserver
