#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vserver {

// The payment page: it names the account and the amount, sends a one-time code to the account's
// mobile number, and credits the rupee wallet once per page, only with that code.
class Payments {
public:
    // Whole rupees a page may add (the client's panel has the same limits).
    static constexpr std::int64_t minAmount = 10;
    static constexpr std::int64_t maxAmount = 50000;

    explicit Payments(GameContext& context) : ctx(context) {}

    Reply Page(const std::string& id, const std::string& amount);
    // The page's forms: "step" is "send" (send the code) or "pay" (with "otp").
    Reply Submit(const std::map<std::string, std::string>& form);
    // Anyone can open this address: it claims nothing about an account.
    static Reply Success();

private:
    struct Account {
        std::int64_t id = 0;
        bool guest = true;  // also an account without a verified number: nobody to send a code to
        std::string mobileNo;
        std::string name;
    };
    std::optional<Account> Payer(std::int64_t id);
    // The page's code: derived from its nonce and this run's key, so nothing is stored to check it.
    std::string Code(const std::string& nonce) const;
    std::optional<Reply> Check(const std::string& idText, const std::string& amountText, std::int64_t& id,
                               std::int64_t& amount, Account& account);
    Reply Form(const Account& account, std::int64_t amount, const std::string& nonce, const std::string& step,
               const std::string& note);

    GameContext& ctx;
};

}  // namespace vserver
