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

    // `proofToken`: the request's Authorization. A valid token of the number's own account, or the
    // device secret ("DeviceSecret") it was given when it signed in to it, proves the device is
    // the owner's, which always gets a code.
    Reply Login(const FormFields& form, const std::string& proofToken = "");
    // Removes sign-ups whose number was never verified within a day.
    void RemoveUnverified();
    Reply Signup(const FormFields& form);
    Reply VerifyOtp(const FormFields& form);
    Reply UpdateUser(std::int64_t userId, const std::string& token, const FormFields& form);
    Reply TokenCheck(std::int64_t userId);
    // Revokes every token of the account.
    Reply SignOut(std::int64_t userId);

    // The user a valid token belongs to.
    std::optional<std::int64_t> Authenticate(const std::string& token);
    std::optional<std::string> Picture(std::int64_t userId);
    bool Exists(std::int64_t userId);
    // Sends `code` to the number the way sign-in codes go, within the number's hourly share of
    // new codes (unless `proven`: asked by the account's own session); false when that share is used.
    bool DeliverCode(const std::string& mobileNo, const std::string& code, bool proven = false);

private:
    Reply GuestLogin(const FormFields& form);
    // Counts a request of `kind` from the client's address; false when its hour's share is used.
    bool AddressAllows(const char* kind, int limit);
    std::int64_t CreateUser(const std::string* mobileNo, bool guest, const FormFields& form);
    // Sends the pending code again, or a new one; false when the number has had its share of
    // new codes this hour.
    bool SendOtp(const std::string& mobileNo, bool proven = false);
    // Counts a new code for the number; false when its hour's share is used.
    bool CountSend(const std::string& mobileNo, bool proven = false);
    std::string IssueToken(std::int64_t userId);
    void Activate(std::int64_t userId);
    std::string UserRecord(std::int64_t userId, const std::string& token, const std::string& deviceSecret = "");
    // Binds the device's secret (or a new one, answered) to the account it just proved it owns.
    std::string KeepDeviceProof(std::int64_t userId, const FormFields& form);
    bool DeviceProves(std::int64_t userId, const FormFields& form);
    std::string GuestName();

    GameContext& ctx;
};

}  // namespace vserver
