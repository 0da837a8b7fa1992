#pragma once

#include "server/game/GameContext.h"
#include "server/game/Reply.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vserver {

using FormFields = std::map<std::string, std::string>;

// Sign-up, sign-in with OTP, guests, tokens and the profile fields of an account.
class Accounts {
public:
    explicit Accounts(GameContext& context) : ctx(context) {}

    Reply Login(const FormFields& form);
    Reply Signup(const FormFields& form);
    Reply VerifyOtp(const FormFields& form);
    Reply UpdateUser(std::int64_t userId, const std::string& token, const FormFields& form);
    Reply TokenCheck(std::int64_t userId);

    // The user a valid token belongs to.
    std::optional<std::int64_t> Authenticate(const std::string& token);
    std::optional<std::string> Picture(std::int64_t userId);
    bool Exists(std::int64_t userId);

private:
    std::int64_t CreateUser(const std::string* mobileNo, bool guest, const FormFields& form);
    // False when the number has had its share of codes this hour.
    bool SendOtp(const std::string& mobileNo);
    std::string IssueToken(std::int64_t userId);
    void Activate(std::int64_t userId);
    std::string UserRecord(std::int64_t userId, const std::string& token);
    std::string GuestName();

    GameContext& ctx;
};

}  // namespace vserver
