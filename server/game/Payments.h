#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vserver {

// The payment page: opened only with a short-lived ticket that the account's signed-in session
// asked for, it names the account and the amount, sends a one-time code to the account's mobile
// number, and credits the rupee wallet once per ticket, only with that code.
class Payments {
public:
    // Whole rupees a page may add (the client's panel has the same limits).
    static constexpr std::int64_t minAmount = 10;
    static constexpr std::int64_t maxAmount = 50000;

    explicit Payments(GameContext& context) : ctx(context) {}

    // The page's address with a new ticket, for the session whose token is `token`.
    Reply Ticket(std::int64_t userId, const std::string& token, std::int64_t amount);
    Reply Page(const std::string& id, const std::string& amount, const std::string& ticket);
    // The page's forms: "step" is "send" (send the code) or "pay" (with "otp").
    Reply Submit(const std::map<std::string, std::string>& form);
    // Anyone can open this address: it claims nothing about an account.
    static Reply Success();
    // Forgets tickets that have expired.
    void Sweep();

private:
    struct Account {
        std::int64_t id = 0;
        bool guest = true;  // also an account without a verified number: nobody to send a code to
        std::string mobileNo;
        std::string name;
    };
    std::optional<Account> Payer(std::int64_t id);
    // The page's code: derived from its ticket and the server's key, so nothing is stored to check it.
    std::string Code(const std::string& ticketHash) const;
    // Nothing of the account is looked at before its ticket is found valid.
    std::optional<Reply> Check(const std::string& idText, const std::string& amountText, const std::string& ticket,
                               std::int64_t& id, std::int64_t& amount, Account& account);
    bool TicketValid(std::int64_t id, std::int64_t amount, const std::string& ticketHash);
    Reply Form(const Account& account, std::int64_t amount, const std::string& ticket, const std::string& step,
               const std::string& note);

    GameContext& ctx;
};

}  // namespace vserver
