/*
 * Signs players in by mobile number and one-time code, or as guests by a device secret, and keeps
 * their sessions and profiles. A numbered player goes through Login or Signup, where SendOtp
 * queues a code in ctx.otpOutbox, and then through VerifyOtp, which uses the code up, activates
 * the account and issues the first token that works. A guest skips the code and gets a working
 * token at once. Tokens and device secrets are stored only as hashes, so their plain form exists
 * just in the reply. No method here begins or commits a transaction, so changes that span several
 * tables hold together only inside the caller's.
 */
#include "server/game/Accounts.h"

#include "engine/services/Utf8.h"
#include "server/db/Statement.h"
#include "server/game/ApiError.h"
#include "server/game/Base64.h"
#include "server/game/Crypto.h"
#include "server/game/JsonOut.h"
#include "server/game/Pictures.h"
#include "server/game/StatusReply.h"
#include "server/game/Wallet.h"

#include "server/game/Contests.h"
#include "server/game/PlayLimits.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace vserver {

namespace {
// Null means the field was not sent, which is different from sent but empty; UpdateUser relies on
// that. The pointer leads into the form, so it is good only while the form lives unchanged.
const std::string* Find(const FormFields& form, const std::string& name) {
    auto it = form.find(name);
    return it == form.end() ? nullptr : &it->second;
}

// An empty value passes: a guest's Login must send MobileNo, but may leave it blank.
const std::string& Require(const FormFields& form, const std::string& name) {
    const std::string* value = Find(form, name);
    if (!value) throw ApiError::BadRequest("missing field " + name);
    return *value;
}

// Exactly ten ASCII digits, so "+919876543210" and "98765 43210" are both refused. The number is
// the key in users, otps and otp_sends, and one spelling for each number keeps those rows matched.
bool IsMobileNo(const std::string& text) {
    return text.size() == 10 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string MobileNo(const FormFields& form) {
    const std::string& number = Require(form, "MobileNo");
    if (!IsMobileNo(number)) throw ApiError::BadRequest("MobileNo must be ten digits");
    return number;
}

// Any letter case will do, but "1" and an empty value are refused with a 400 instead of counting
// as false.
bool IsTrue(const std::string& text) {
    std::string lower = text;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 0x7F are where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    throw ApiError::BadRequest("a flag must be True or False");
}

// Without the cast, the bytes of non-ASCII UTF-8 text would be negative where char is signed, and
// so would count as below 0x20.
bool HasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The limit is in bytes, not characters. A missing field reads as empty, so a caller that must
// tell the two apart asks Find first.
std::string Short(const FormFields& form, const std::string& name, std::size_t limit) {
    const std::string* value = Find(form, name);
    if (!value) return {};
    if (value->size() > limit || HasControlCharacters(*value))
        throw ApiError::BadRequest(name + " is too long or holds control characters");
    return *value;
}

// The number is part of the hashed text, so equal codes for two numbers give different hashes.
// SendOtp and VerifyOtp must both build the hash here, or no code would ever match.
std::string OtpHash(const std::string& mobileNo, const std::string& code) {
    return Crypto::Sha256Hex(mobileNo + ":" + code);
}

// A device identifier as clients make them: letters, digits and a few separators.
bool IsDeviceId(const std::string& text) {
    return text.size() >= 8 && text.size() <= 128 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == ':';
           });
}

// Invisible characters (zero-width, direction overrides, controls) let one name pass for another,
// as do spaces other than the plain one (a no-break space looks the same); a name needs at least
// one letter or digit, or it is blanks and dots. Empty: the name is fine.
std::string NameProblem(const std::string& utf8) {
    bool letterOrDigit = false;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many continuation bytes follow, and each of those adds six bits.
        // For C3 A9, extra is 1 and cp starts as 3; shifted by six and joined with 0x29 it becomes
        // 0xE9, the letter é.
        std::size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        UChar32 cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // The second bound stops a sequence cut off by the end of the string from reading past it.
        for (std::size_t k = 1; k <= extra && i + k < utf8.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        switch (u_charType(cp)) {
            case U_CONTROL_CHAR:
            case U_FORMAT_CHAR:
            case U_LINE_SEPARATOR:
            case U_PARAGRAPH_SEPARATOR:
            case U_UNASSIGNED:
            case U_PRIVATE_USE_CHAR:
            case U_SURROGATE:
                return "UserName holds invisible or control characters";
            case U_SPACE_SEPARATOR:
                if (cp != 0x20) return "UserName may hold no space but the plain one";
                break;
            default:
                break;
        }
        // One letter or digit anywhere in the name is enough, and those of other scripts count as
        // well as ASCII ones.
        letterOrDigit = letterOrDigit || u_isUAlphabetic(cp) || u_isdigit(cp);
        i += extra + 1;
    }
    return letterOrDigit ? std::string() : "UserName needs a letter or a digit";
}

// Session tokens, guest secrets and device proofs all use this one hash. It gives the same result
// each time, so a row can be found by comparing hashes in SQL.
std::string TokenHash(const std::string& token) { return Crypto::Sha256Hex(token); }

// A secret as the server makes them; anything else is no proof and is never stored.
bool IsSecret(const std::string* text) {
    // Null is allowed and gives false, so the result of Find can be passed straight in. Upper-case
    // hex digits do not pass.
    return text && text->size() == 64 && std::all_of(text->begin(), text->end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

constexpr int deviceProofsPerAccount = 10;
}  // namespace

// A null mobileNo makes an account without a number, stored as NULL and not as empty text. The
// binds follow the column order of the INSERT. Short may throw while they are being made, which is
// before Run, so a refused field leaves no row behind.
std::int64_t Accounts::CreateUser(const std::string* mobileNo, bool guest, const FormFields& form) {
    std::int64_t now = ctx.clock.Now();
    auto q = ctx.db.Prepare(
        "INSERT INTO users (mobile_no, is_guest, device_type, device_token, is_play_store, added_on, updated_on) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (mobileNo) {
        q.Bind(*mobileNo);
    } else {
        q.BindNull();
    }
    q.Bind(guest ? 1 : 0)
        .Bind(Short(form, "DeviceType", 100))
        .Bind(Short(form, "DeviceToken", 200))
        .Bind(Short(form, "IsPlayStore", 20))
        .Bind(now)
        .Bind(now);
    q.Run();
    // Must be read before another INSERT runs on this connection, since it reports the key of the
    // latest one.
    return ctx.db.LastInsertId();
}

// Returns false when CountSend refuses, and then neither the pending code nor the outbox has been
// touched. On success the code is only queued here, not sent.
bool Accounts::SendOtp(const std::string& mobileNo, bool proven) {
    std::int64_t now = ctx.clock.Now();
    // A pending code stays valid until it expires or is used: asking again resends it, so a
    // request from someone else who knows the number cannot void the code its owner holds.
    auto pending = ctx.db.Prepare("SELECT code_hash, expires_at, seed FROM otps WHERE mobile_no = ?");
    pending.Bind(mobileNo);
    // The code is still good while now is below expires_at, the same border VerifyOtp uses; at
    // that very second a new one is made.
    if (pending.Step() && now < pending.Int(1) && !pending.Text(2).empty()) {
        std::string code =
            Crypto::DerivedDigits(ctx.serverKey, mobileNo + ":" + pending.Text(2), ctx.settings.otpLength);
        // Codes made before a restart (another key) or with another length are not recomputable.
        if (Crypto::EqualConstantTime(pending.Text(0), OtpHash(mobileNo, code))) {
            // A resend is a message to the phone like any other: it counts.
            if (!CountSend(mobileNo, proven)) return false;
            // A resend leaves expires_at and wrong_tries as they were, so asking again neither
            // prolongs a code nor gives back wrong tries.
            ctx.otpOutbox.emplace_back(mobileNo, code);
            return true;
        }
    }
    if (!CountSend(mobileNo, proven)) return false;
    // The code is derived from a random seed and this run's key, so it can be resent without
    // being stored; only its hash is kept.
    std::string seed = Crypto::RandomToken();
    std::string code = Crypto::DerivedDigits(ctx.serverKey, mobileNo + ":" + seed, ctx.settings.otpLength);
    // There is one row for each number, so a new code replaces the old one and starts again with
    // no wrong tries.
    auto q = ctx.db.Prepare(
        "INSERT INTO otps (mobile_no, code_hash, expires_at, wrong_tries, seed) VALUES (?, ?, ?, 0, ?) "
        "ON CONFLICT (mobile_no) DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at, "
        "wrong_tries = 0, seed = excluded.seed");
    q.Bind(mobileNo).Bind(OtpHash(mobileNo, code)).Bind(now + ctx.settings.otpExpirySeconds).Bind(seed);
    q.Run();
    ctx.otpOutbox.emplace_back(mobileNo, code);
    return true;
}

// Queues a code the caller made, under the same count for the number as SendOtp. No otps row is
// written, so VerifyOtp does not know this code.
bool Accounts::DeliverCode(const std::string& mobileNo, const std::string& code, bool proven) {
    if (!CountSend(mobileNo, proven)) return false;
    ctx.otpOutbox.emplace_back(mobileNo, code);
    return true;
}

// Decides whether one more message may go to the number and, if so, records it. A refusal writes
// nothing, so being turned away does not lengthen the wait.
bool Accounts::CountSend(const std::string& mobileNo, bool proven) {
    std::int64_t now = ctx.clock.Now();
    auto sends = ctx.db.Prepare("SELECT window_start, sends, last_sent FROM otp_sends WHERE mobile_no = ?");
    sends.Bind(mobileNo);
    // These values stand when the number has no row or its window is an hour old: a new window
    // opens now with nothing sent. The window runs from its first send and does not slide, and the
    // growing wait starts over with it.
    std::int64_t windowStart = now, count = 0, last = 0;
    if (sends.Step() && now - sends.Int(0) < 3600) {
        windowStart = sends.Int(0);
        count = sends.Int(1);
        last = sends.Int(2);
    }
    // Growing waits between codes (30 s, 60 s, 2 min, …) and a few an hour, so that neither a
    // flood nor a stranger's requests fill the phone; the owner's proven device is never kept waiting.
    if (!proven) {
        if (count >= ctx.settings.otpSendsPerHour) return false;
        // With a first wait of 30 s, the wait is 30 << 0 = 30 after one send, 30 << 1 = 60 after
        // two and 30 << 2 = 120 after three. The first send of a window waits for nothing, and the
        // cap of 20 keeps the shift in range however high the count goes.
        if (count > 0 &&
            now - last < (std::int64_t{ctx.settings.otpFirstWaitSeconds} << std::min<std::int64_t>(count - 1, 20)))
            return false;
    }
    // Sends from a proven device are counted too, though never refused, so they use up the hour's
    // allowance for later requests without proof.
    ctx.db
        .Prepare(
            "INSERT INTO otp_sends (mobile_no, window_start, sends, last_sent) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (mobile_no) DO UPDATE SET window_start = excluded.window_start, sends = excluded.sends, "
            "last_sent = excluded.last_sent")
        .Bind(mobileNo)
        .Bind(windowStart)
        .Bind(count + 1)
        .Bind(now)
        .Run();
    return true;
}

// A sign-up has 24 hours from added_on, and signing up again with the same number does not move
// that time, because Signup reuses the row.
void Accounts::RemoveUnverified() {
    // Never verified: no token, no ledger row, nothing but the sign-up itself.
    ctx.db
        .Prepare(
            "DELETE FROM users WHERE verified = 0 AND is_guest = 0 AND added_on < ? "
            "AND NOT EXISTS (SELECT 1 FROM tokens WHERE tokens.user_id = users.id) "
            "AND NOT EXISTS (SELECT 1 FROM transactions WHERE transactions.user_id = users.id)")
        .Bind(ctx.clock.Now() - 24 * 3600)
        .Run();
}

// With no limiter set, everything is allowed. The kind is part of the key, so guests and codes
// have separate allowances for an address, while Login and Signup share the one named "otp".
bool Accounts::AddressAllows(const char* kind, int limit) {
    if (!ctx.limits) return true;
    return ctx.limits->Take(std::string(kind) + ":" + ctx.clientAddress, limit, ctx.clock.Now());
}

std::string Accounts::IssueToken(std::int64_t userId) {
    // The plain token leaves through the return value alone; the table gets its hash, so a lost
    // token cannot be looked up again.
    std::string token = Crypto::RandomToken();
    std::int64_t now = ctx.clock.Now();
    // Inserted before the trimming below, so the new token counts towards the limit. With
    // tokensPerAccount at 3 and three sessions open, this makes four, and the one unused for
    // longest goes.
    auto q = ctx.db.Prepare("INSERT INTO tokens (hash, user_id, created_at, last_used) VALUES (?, ?, ?, ?)");
    q.Bind(TokenHash(token)).Bind(userId).Bind(now).Bind(now);
    q.Run();
    // A few sessions per account; signing in again retires the least recently used.
    ctx.db
        .Prepare(
            "DELETE FROM tokens WHERE user_id = ? AND hash NOT IN "
            "(SELECT hash FROM tokens WHERE user_id = ? ORDER BY last_used DESC, rowid DESC LIMIT ?)")
        .Bind(userId)
        .Bind(userId)
        .Bind(ctx.settings.tokensPerAccount)
        .Run();
    return token;
}

// Ends every session of the account, not just the one asking. The rows in device_proofs stay, so a
// known device still skips the waits between codes at its next sign-in.
Reply Accounts::SignOut(std::int64_t userId) {
    ctx.db.Prepare("DELETE FROM tokens WHERE user_id = ?").Bind(userId).Run();
    // Signed out everywhere: no device of the account hears its results any more.
    ctx.db.Prepare("UPDATE push_devices SET user_id = NULL WHERE user_id = ?").Bind(userId).Run();
    return StatusReply("OK");
}

// May be called at every sign-in: the bonus is tied to verified going from 0 to 1, so it is paid
// once, and later calls only move last_login. The flag and the ledger row need to be committed
// together, or a player could be marked verified and never get the bonus.
void Accounts::Activate(std::int64_t userId) {
    auto q = ctx.db.Prepare("SELECT verified FROM users WHERE id = ?");
    q.Bind(userId);
    if (q.Step() && q.Int(0) == 0) {
        ctx.db.Prepare("UPDATE users SET verified = 1 WHERE id = ?").Bind(userId).Run();
        Wallet(ctx).Post(userId, 0, true, ctx.settings.joiningBonus, "Joining Bonus", Wallet::Kind::Joining);
    }
    ctx.db.Prepare("UPDATE users SET last_login = ? WHERE id = ?").Bind(ctx.clock.Now()).Bind(userId).Run();
}

std::optional<std::int64_t> Accounts::Authenticate(const std::string& token) {
    // The length is checked before hashing, so an oversized header costs neither a digest nor a
    // query.
    if (token.empty() || token.size() > 256) return std::nullopt;
    std::string hash = TokenHash(token);
    auto q = ctx.db.Prepare(
        "SELECT t.user_id, t.last_used FROM tokens t JOIN users u ON u.id = t.user_id WHERE t.hash = ? AND "
        "u.is_deleted = 0");
    q.Bind(hash);
    if (!q.Step()) return std::nullopt;
    std::int64_t userId = q.Int(0), idle = ctx.clock.Now() - q.Int(1);
    std::int64_t lifetime = ctx.settings.tokenLifetimeSeconds;
    // The lifetime is counted from the last use, not from sign-in. An expired row is removed when
    // someone presents it.
    if (idle >= lifetime) {
        ctx.db.Prepare("DELETE FROM tokens WHERE hash = ?").Bind(hash).Run();
        return std::nullopt;
    }
    // Use keeps a token alive; a coarse step spares most requests a write.
    if (idle >= std::clamp<std::int64_t>(lifetime / 10, 1, 60)) {
        // The step is a tenth of the lifetime, held between 1 and 60 seconds: a lifetime of 100 s
        // gives 10, and a day gives 8640, cut to 60. The stored last_used can therefore lag by up
        // to that step. In a read-only transaction this write throws NeedsWrite, and the request
        // runs again as a writing one.
        ctx.db.Prepare("UPDATE tokens SET last_used = ? WHERE hash = ?").Bind(ctx.clock.Now()).Bind(hash).Run();
    }
    return userId;
}

// Guests and accounts not yet verified count as existing; deleted ones do not.
bool Accounts::Exists(std::int64_t userId) {
    auto q = ctx.db.Prepare("SELECT 1 FROM users WHERE id = ? AND is_deleted = 0");
    q.Bind(userId);
    return q.Step();
}

std::optional<std::string> Accounts::Picture(std::int64_t userId) {
    auto q = ctx.db.Prepare("SELECT picture FROM users WHERE id = ?");
    q.Bind(userId);
    if (!q.Step()) return std::nullopt;
    // The avatar follows from the id, so a player without a picture keeps the same one: id 19
    // gives 19 % 8 = 3.
    if (q.IsNull(0)) return Pictures::Avatar(static_cast<int>(userId % 8));
    return q.Text(0);
}

// Sends a code to a verified number, or hands over to GuestLogin when IsGuest is true and the
// number is blank. A guest flag sent with a number is treated as a numbered sign-in.
Reply Accounts::Login(const FormFields& form, const std::string& proofToken) {
    bool guest = IsTrue(Require(form, "IsGuest"));
    const std::string& number = Require(form, "MobileNo");
    if (guest && number.empty()) return GuestLogin(form);
    std::string mobileNo = MobileNo(form);
    // Counted before the number is looked up, so the limit also slows a search for numbers.
    if (!AddressAllows("otp", ctx.settings.otpRequestsPerAddressPerHour)) return StatusReply("TooManyOtpRequests");
    // A number that signed up but never verified answers UserNotExist here; Signup is the way to
    // get it a new code.
    auto q = ctx.db.Prepare("SELECT id FROM users WHERE mobile_no = ? AND verified = 1 AND is_deleted = 0");
    q.Bind(mobileNo);
    if (!q.Step()) return StatusReply("UserNotExist");
    std::int64_t userId = q.Int(0);
    // Proof is either a live token of this same account or a secret this device was given for it;
    // another account's token does not help. It only lifts the waits and the hourly limit on
    // sends, and the code is still needed to sign in.
    const bool proven = (!proofToken.empty() && Authenticate(proofToken) == std::optional<std::int64_t>(userId)) ||
                        DeviceProves(userId, form);
    if (!SendOtp(mobileNo, proven)) return StatusReply("TooManyOtpRequests");
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    // Never stored: only the OTP answer hands out a token that opens the account.
    out.Field("UserId", userId).Field("Token", Crypto::RandomToken()).FlagField("IsGuest", false);
    out.End().End();
    return {200, out.Text()};
}

// Signs a returning guest in to the same account, or makes a new one. A secret that is missing,
// wrong or malformed is not an error: it finds no account and leads to a new guest.
Reply Accounts::GuestLogin(const FormFields& form) {
    std::string device = Short(form, "DeviceToken", 200);
    if (!IsDeviceId(device)) throw ApiError::BadRequest("DeviceToken must be a device identifier");
    // The identifier alone is no credential (another device can send it): a guest comes back with
    // the secret the server gave it at its first sign-in.
    const std::string* secret = Find(form, "DeviceSecret");
    std::optional<std::int64_t> existing;
    if (secret && !secret->empty() && secret->size() <= 128) {
        auto q = ctx.db.Prepare(
            "SELECT id FROM users WHERE is_guest = 1 AND device_token = ? AND guest_secret = ? AND is_deleted = 0");
        q.Bind(device).Bind(TokenHash(*secret));
        if (q.Step()) existing = q.Int(0);
    }
    std::string newSecret;
    std::int64_t userId = 0;
    if (existing) {
        userId = *existing;
    } else {
        // Checked only on the way to a new account, so returning guests never use up the address's
        // allowance.
        if (!AddressAllows("guest", ctx.settings.guestsPerAddressPerHour)) return StatusReply("TooManyGuests");
        userId = CreateUser(nullptr, true, form);
        // A device that already holds a secret (from a numbered sign-in) keeps it for its guest.
        const bool keeps = IsSecret(secret);
        // Empty means the device already holds its secret; the reply below then leaves
        // DeviceSecret out.
        newSecret = keeps ? std::string() : Crypto::RandomToken();
        ctx.db.Prepare("UPDATE users SET guest_secret = ? WHERE id = ?")
            .Bind(TokenHash(keeps ? *secret : newSecret))
            .Bind(userId)
            .Run();
    }
    // Runs for new and returning guests alike: the first time it pays the joining bonus, later it
    // only notes the sign-in.
    Activate(userId);
    std::string token = IssueToken(userId);
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    out.Field("UserId", userId).Field("Token", token).FlagField("IsGuest", true);
    if (!newSecret.empty()) out.Field("DeviceSecret", newSecret);
    out.End().End();
    return {200, out.Text()};
}

// Starts an account for a number and sends its code. The account stays unverified, without bonus
// or token, until VerifyOtp succeeds.
Reply Accounts::Signup(const FormFields& form) {
    std::string mobileNo = MobileNo(form);
    if (!AddressAllows("otp", ctx.settings.otpRequestsPerAddressPerHour)) return StatusReply("TooManyOtpRequests");
    auto q = ctx.db.Prepare("SELECT id, verified FROM users WHERE mobile_no = ?");
    q.Bind(mobileNo);
    std::int64_t userId = 0;
    if (q.Step()) {
        // A verified number has to use Login instead. This comes before SendOtp, so no message
        // goes out for it.
        if (q.Int(1) != 0) return StatusReply("UserExists");
        userId = q.Int(0);  // an earlier sign-up that never verified its number
    } else {
        userId = CreateUser(&mobileNo, false, form);
    }
    if (!SendOtp(mobileNo)) return StatusReply("TooManyOtpRequests");
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    // As in Login, this token is stored nowhere and opens nothing.
    out.Field("UserId", userId).Field("Token", Crypto::RandomToken());
    out.End().End();
    return {200, out.Text()};
}

// Turns a code into a session. The otps row goes on success, on expiry and at the last wrong try,
// so a code works at most once, and afterwards the answer is NoOtp until another is sent.
Reply Accounts::VerifyOtp(const FormFields& form) {
    std::string mobileNo = MobileNo(form);
    const std::string& code = Require(form, "Otp");
    if (code.size() > 64) throw ApiError::BadRequest("Otp is too long");
    // Wrong tries void a code; counted per address too, so that one address cannot void more
    // codes an hour than the number may be sent.
    const std::string wrongKey = "wrong-otp:" + ctx.clientAddress;
    int wrongLimit = ctx.settings.otpRequestsPerAddressPerHour;
    // This comes before the code is looked at, so an address over its limit learns nothing about
    // it. Take is called only for a wrong code, further down, so right ones cost the address
    // nothing.
    if (ctx.limits && !ctx.limits->Allows(wrongKey, wrongLimit, ctx.clock.Now()))
        return StatusReply("TooManyOtpRequests");
    auto q = ctx.db.Prepare("SELECT code_hash, expires_at, wrong_tries FROM otps WHERE mobile_no = ?");
    q.Bind(mobileNo);
    if (!q.Step()) return StatusReply("NoOtp");
    std::string hash = q.Text(0);
    std::int64_t expiresAt = q.Int(1);
    std::int64_t wrongTries = q.Int(2);
    // Expiry is settled before the comparison, so a late code does not count as a wrong try.
    if (ctx.clock.Now() >= expiresAt) {
        ctx.db.Prepare("DELETE FROM otps WHERE mobile_no = ?").Bind(mobileNo).Run();
        return StatusReply("OtpExpired");
    }
    if (!Crypto::EqualConstantTime(hash, OtpHash(mobileNo, code))) {
        if (ctx.limits) ctx.limits->Take(wrongKey, wrongLimit, ctx.clock.Now());
        // wrongTries is the count before this try. With otpMaxWrongTries at 3, the first two wrong
        // codes raise it to 1 and 2, and the third finds 2 + 1 >= 3 and voids the code.
        if (wrongTries + 1 >= ctx.settings.otpMaxWrongTries) {
            ctx.db.Prepare("DELETE FROM otps WHERE mobile_no = ?").Bind(mobileNo).Run();
        } else {
            ctx.db.Prepare("UPDATE otps SET wrong_tries = wrong_tries + 1 WHERE mobile_no = ?").Bind(mobileNo).Run();
        }
        return StatusReply("InvalidOtp");
    }
    // Removed before the account is looked up, so the code is spent even when no account is found.
    ctx.db.Prepare("DELETE FROM otps WHERE mobile_no = ?").Bind(mobileNo).Run();
    auto user = ctx.db.Prepare("SELECT id FROM users WHERE mobile_no = ? AND is_deleted = 0");
    user.Bind(mobileNo);
    if (!user.Step()) return StatusReply("UserNotExist");
    std::int64_t userId = user.Int(0);
    Activate(userId);
    std::string token = IssueToken(userId);
    // Empty when the device showed a usable secret of its own, and UserRecord then leaves the
    // field out.
    const std::string secret = KeepDeviceProof(userId, form);
    return {200, UserRecord(userId, token, secret)};
}

// Remembers this device for the account, so that DeviceProves accepts it at a later Login. Returns
// the secret only when it was made here and the device must be told it.
std::string Accounts::KeepDeviceProof(std::int64_t userId, const FormFields& form) {
    // The device keeps one secret: the one it shows (a guest's too), or a new one.
    const std::string* shown = Find(form, "DeviceSecret");
    const std::string secret = IsSecret(shown) ? *shown : Crypto::RandomToken();
    // Room first: proofs made within one second cannot be told apart by age.
    ctx.db
        .Prepare(
            "DELETE FROM device_proofs WHERE user_id = ? AND hash NOT IN "
            "(SELECT hash FROM device_proofs WHERE user_id = ? ORDER BY created_at DESC, hash LIMIT ?)")
        .Bind(userId)
        .Bind(userId)
        .Bind(deviceProofsPerAccount - 1)
        .Run();
    // A secret shown again replaces its old row and gets a fresh created_at, so a device in use
    // stays among the newest. The trim above leaves at most nine rows, so the insert below makes
    // ten at most.
    ctx.db.Prepare("DELETE FROM device_proofs WHERE user_id = ? AND hash = ?")
        .Bind(userId)
        .Bind(TokenHash(secret))
        .Run();
    ctx.db.Prepare("INSERT INTO device_proofs (hash, user_id, created_at) VALUES (?, ?, ?)")
        .Bind(TokenHash(secret))
        .Bind(userId)
        .Bind(ctx.clock.Now())
        .Run();
    return IsSecret(shown) ? std::string() : secret;
}

// The secret must have been recorded for this very account; one known for another account proves
// nothing here.
bool Accounts::DeviceProves(std::int64_t userId, const FormFields& form) {
    const std::string* secret = Find(form, "DeviceSecret");
    if (!IsSecret(secret)) return false;
    auto q = ctx.db.Prepare("SELECT 1 FROM device_proofs WHERE hash = ? AND user_id = ?");
    q.Bind(TokenHash(*secret)).Bind(userId);
    return q.Step();
}

// Draws from 90000 names and compares without regard to case, as UpdateUser does for chosen names.
std::string Accounts::GuestName() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::string name = "Guest" + std::to_string(ctx.random.Range(10000, 99999));
        auto q = ctx.db.Prepare("SELECT 1 FROM users WHERE lower(user_name) = lower(?)");
        q.Bind(name);
        if (!q.Step()) return name;
    }
    // After fifty taken names, nine digits make a clash unlikely enough to go without another
    // lookup.
    return "Guest" + Crypto::RandomDigits(9);
}

Reply Accounts::UpdateUser(std::int64_t userId, const std::string& token, const FormFields& form) {
    struct Column {
        const char* field;
        const char* column;
        std::size_t limit;
    };
    static constexpr Column columns[] = {
        {"DeviceType", "device_type", 100},
        {"DeviceToken", "device_token", 200},
        {"IsPlayStore", "is_play_store", 20},
        {"FullName", "full_name", 100},
        {"State", "state", 100},
        {"RefCode", "ref_code", 50},
        {"Age", "age", 20},
        {"SMS", "sms", 20},
        {"Emailer", "emailer", 20},
        {"TCAgreed", "tc_agreed", 20},
        {"Email", "email", 200},
    };
    // Check everything before the first write, so a refused request changes nothing.
    std::vector<std::pair<const char*, std::string>> updates;
    for (const Column& c : columns) {
        // A field sent empty clears its column, while one not sent leaves it alone. UserName below
        // differs: empty there is the same as missing.
        if (Find(form, c.field)) updates.emplace_back(c.column, Short(form, c.field, c.limit));
    }
    // 120 bytes leave room for the 30 characters allowed below at four bytes each, the longest
    // UTF-8 form.
    std::string userName = Short(form, "UserName", 120);
    if (!userName.empty()) {
        // Counted in characters, not bytes: a Hindi name takes three bytes a letter.
        auto letters = engine::Utf8::Count(userName);
        if (letters < 3 || letters > 30) throw ApiError::BadRequest("UserName must be 3 to 30 characters");
        if (const std::string problem = NameProblem(userName); !problem.empty()) throw ApiError::BadRequest(problem);
        if (Contests::IsOpponentName(userName)) return StatusReply("UserNameTaken");
        // The player's own row is left out, so sending the current name again, or changing only
        // its letter case, is accepted.
        auto taken = ctx.db.Prepare("SELECT 1 FROM users WHERE lower(user_name) = lower(?) AND id <> ?");
        taken.Bind(userName).Bind(userId);
        if (taken.Step()) return StatusReply("UserNameTaken");
    }
    std::optional<std::string> picture;
    if (const std::string* encoded = Find(form, "ProfilePic"); encoded && !encoded->empty()) {
        auto bytes = Base64::Decode(*encoded);
        // What gets stored is the PNG that SanitisePng returns, not the upload. Bad Base64 and a
        // refused image both leave picture empty and end in the same 400.
        if (bytes) picture = Pictures::SanitisePng(*bytes);
        if (!picture) throw ApiError(400, "InvalidPicture", "ProfilePic must be a Base64 PNG of at most 1024x1024");
    }

    for (const auto& [column, value] : updates) {
        // The column name is joined into the SQL because a bind cannot stand for one. It must
        // therefore come from the fixed table above, never from the form; the value is bound.
        ctx.db.Prepare(std::string("UPDATE users SET ") + column + " = ? WHERE id = ?").Bind(value).Bind(userId).Run();
    }
    if (!userName.empty()) {
        ctx.db.Prepare("UPDATE users SET user_name = ? WHERE id = ?").Bind(userName).Bind(userId).Run();
    } else {
        // No name was sent: a guest who still has none is given one, and everyone else keeps what
        // they have.
        auto q = ctx.db.Prepare("SELECT is_guest, user_name FROM users WHERE id = ?");
        q.Bind(userId);
        if (q.Step() && q.Int(0) != 0 && q.Text(1).empty()) {
            ctx.db.Prepare("UPDATE users SET user_name = ? WHERE id = ?").Bind(GuestName()).Bind(userId).Run();
        }
    }
    // Only the exact text "True" declares the age; any other value is merely stored in the age
    // column.
    if (const std::string* age = Find(form, "Age"); age && *age == "True") PlayLimits(ctx).DeclareAge(userId);
    if (picture) {
        ctx.db.Prepare("UPDATE users SET picture = ? WHERE id = ?").BindBlob(*picture).Bind(userId).Run();
    }
    if (!updates.empty() || !userName.empty() || picture) {
        ctx.db.Prepare("UPDATE users SET updated_on = ? WHERE id = ?").Bind(ctx.clock.Now()).Bind(userId).Run();
    }
    return {200, UserRecord(userId, token)};
}

// Makes no check itself and only reports the id it is given, so the caller must have authenticated
// the token first.
Reply Accounts::TokenCheck(std::int64_t userId) {
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin().Field("UserId", userId).End().End();
    return {200, out.Text()};
}

// Builds the answer shared by VerifyOtp and UpdateUser. The columns are read by position, from
// user_name at 0 to is_guest at 16, so one added in the middle of the SELECT shifts every index
// after it. A guest's NULL number is sent as empty text.
std::string Accounts::UserRecord(std::int64_t userId, const std::string& token, const std::string& deviceSecret) {
    auto q = ctx.db.Prepare(
        "SELECT user_name, full_name, COALESCE(mobile_no, ''), state, ref_code, age, device_type, device_token, "
        "added_on, updated_on, last_login, sms, emailer, is_play_store, is_deleted, email, is_guest "
        "FROM users WHERE id = ?");
    q.Bind(userId);
    if (!q.Step()) throw ApiError::NotFound("user");
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    out.Field("UserId", userId)
        .Field("UserName", q.Text(0))
        .Field("FullName", q.Text(1))
        .Field("MobileNo", q.Text(2))
        .Field("State", q.Text(3))
        .Field("RefCode", q.Text(4))
        .Field("Age", q.Text(5))
        .Field("DeviceType", q.Text(6))
        .Field("DeviceToken", q.Text(7))
        .Field("Token", token)
        .Field("AddedOn", Clock::Iso(q.Int(8)))
        .Field(" UpdatedOn", Clock::Iso(q.Int(9)))
        .Field("LastLogin", Clock::Iso(q.Int(10)))
        .Field("SMS", q.Text(11))
        .Field("Emailer", q.Text(12))
        .Field("IsPlayStore", q.Text(13))
        .FlagField("IsDeleted", q.Int(14) != 0)
        .Field("Email", q.Text(15))
        .Field("ProfilePic", ctx.UserPictureUrl(userId))
        .FlagField("IsGuest", q.Int(16) != 0);
    // Only when the device had none: it keeps this one for good.
    if (!deviceSecret.empty()) out.Field("DeviceSecret", deviceSecret);
    out.End().End();
    return out.Text();
}

}  // namespace vserver
