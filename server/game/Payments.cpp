/*
 * Runs a cash deposit from ticket to wallet credit. Ticket stores the hash of a new random ticket
 * and returns the page's address; Page shows the send form, and Submit handles its two posts,
 * sending the code and then taking it. No state is kept in the object between requests: each form
 * carries the id, amount and ticket again, and Check tests them afresh before the account is shown
 * or charged a try. A correct code writes a payments row keyed by the ticket's hash and credits
 * the wallet. That row is what later posts of the same ticket find.
 */
#include "server/game/Payments.h"

#include "server/game/HtmlText.h"

#include "server/db/Statement.h"
#include "server/game/Accounts.h"
#include "server/game/ApiError.h"
#include "server/game/Crypto.h"
#include "server/game/JsonOut.h"
#include "server/game/PlayLimits.h"
#include "server/game/RateLimits.h"
#include "server/game/Wallet.h"

#include <algorithm>
#include <charconv>

namespace vserver {

namespace {

// Tickets one account holds at once: asking again retires the oldest.
constexpr int ticketsPerAccount = 5;
// Codes one ticket may have sent: the first and two resends.
constexpr int codesPerTicket = 3;

// Accepts 1 to 12 decimal digits, which fit in 64 bits, so the conversion below cannot overflow or
// fail. "007" gives 7; an empty text, "-5" and "1.5" give nullopt.
std::optional<std::int64_t> Number(const std::string& text) {
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Title and body go into the page as they are, so callers must escape whatever a player could have
// typed. The title shows twice, in the browser tab and as the heading.
Reply Html(int status, const std::string& title, const std::string& body) {
    std::string page =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" +
        title +
        "</title><style>"
        "html{font-size:clamp(15px,4vw,28px)}body{font-family:sans-serif;margin:0;padding:4vw;background:#1d1530;color:"
        "#f4ecd8;text-align:center}"
        "h1{color:#f3c84b;font-size:1.7em;margin:.1em 0 .4em}"
        ".card{background:#2b2145;border-radius:16px;padding:.6em 1em;margin:0 auto .6em;max-width:30em}"
        ".row{display:flex;justify-content:space-between;font-size:1.2em;margin:.3em 0}"
        ".amount{color:#f3c84b;font-weight:bold}"
        ".note{color:#b9b0c9;font-size:1.05em}.bad{color:#ff8a80;font-size:1.1em}"
        "input{font-size:1.6em;width:8em;text-align:center;letter-spacing:.3em;padding:.2em;border-radius:10px;border:"
        "0;margin:.3em}"
        "button{font-size:1.3em;padding:.5em "
        "2em;margin:.3em;border:0;border-radius:12px;background:#f3c84b;color:#1d1530}"
        "button.quiet{background:transparent;color:#f3c84b;font-size:1.1em}"
        "</style></head><body><h1>" +
        title + "</h1>" + body + "</body></html>";
    Reply reply{status, page, "text/html; charset=utf-8"};
    return reply;
}

Reply Refused(int status, const std::string& why) {
    return Html(status, "Payment failed", "<p class=\"bad\">" + why + "</p>");
}

// Besides sparing a lookup for malformed input, this keeps quotes and angle brackets out of the
// ticket, which Form writes into a hidden field without escaping.
bool IsTicket(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Said to whoever holds no valid ticket: nothing of the account, not even whether it exists.
Reply NoTicket() {
    return Html(403, "Payment page closed",
                "<p class=\"bad\" id=\"closed\">This payment page opens only from the game, for a few minutes. "
                "Press Pay in the game again.</p>");
}

// Answers both limits on wrong codes: the account's in Check and the address's in Submit.
Reply TooManyWrong() {
    return Html(429, "Payment paused",
                "<p class=\"bad\" id=\"paused\">Too many wrong codes were entered for this account. Adding cash "
                "opens again within the hour.</p>");
}

// Only the last digits: enough for the owner to recognise, too few to be personal data.
std::string Masked(const std::string& mobileNo) {
    // A ten-digit 9876543210 becomes ******3210. The early return also keeps size() - 4 from
    // wrapping round on a shorter text.
    if (mobileNo.size() <= 4) return mobileNo;
    return std::string(mobileNo.size() - 4, '*') + mobileNo.substr(mobileNo.size() - 4);
}

}  // namespace

// Gives nullopt for an unknown or deleted account. Ticket and Check both read the row anew, so a
// change to the account between the two is noticed.
std::optional<Payments::Account> Payments::Payer(std::int64_t id) {
    auto q =
        ctx.db.Prepare("SELECT is_guest, mobile_no, verified, user_name FROM users WHERE id = ? AND is_deleted = 0");
    q.Bind(id);
    if (!q.Step()) return std::nullopt;
    Account a;
    a.id = id;
    // The guest flag, a NULL number or an unverified one each count as guest, so whoever passes
    // the guest test has a number on record.
    a.guest = q.Int(0) != 0 || q.IsNull(1) || q.Int(2) == 0;
    a.mobileNo = q.IsNull(1) ? "" : q.Text(1);
    a.name = q.Text(3);
    return a;
}

// The same ticket gives the same digits as long as the server runs, so a resend repeats the first
// code and either message works. A restart brings a new key, and codes sent before it stop
// matching.
std::string Payments::Code(const std::string& ticketHash) const {
    return Crypto::DerivedDigits(ctx.serverKey, "payment:" + ticketHash, ctx.settings.paymentCodeLength);
}

// Account and amount must match the stored row, so a ticket issued for 100 finds nothing if the
// address is edited to say 500. Expiry is strict: a ticket whose expires_at equals now is already
// refused.
bool Payments::TicketValid(std::int64_t id, std::int64_t amount, const std::string& ticketHash) {
    const std::int64_t now = ctx.clock.Now();
    // The session that asked for it must still be signed in: signing out closes its pages.
    auto q = ctx.db.Prepare(
        "SELECT 1 FROM payment_tickets t JOIN tokens k ON k.hash = t.token_hash AND k.user_id = t.user_id "
        "WHERE t.hash = ? AND t.user_id = ? AND t.amount = ? AND t.expires_at > ? AND k.last_used > ?");
    q.Bind(ticketHash).Bind(id).Bind(amount).Bind(now).Bind(now - ctx.settings.tokenLifetimeSeconds);
    return q.Step();
}

// Returns the page to show when the request is refused, or nullopt to go on. The order matters:
// the ticket is tested before the limits and the account, so their answers reach only a ticket
// holder.
std::optional<Reply> Payments::Check(const std::string& idText, const std::string& amountText,
                                     const std::string& ticket, std::int64_t& id, std::int64_t& amount,
                                     Account& account) {
    auto i = Number(idText);
    auto a = Number(amountText);
    if (!i || !a) return Refused(400, "The payment address is not valid.");
    if (*a < minAmount || *a > maxAmount) {
        return Refused(400, "Amounts from &#8377;" + std::to_string(minAmount) + " to &#8377;" +
                                std::to_string(maxAmount) + " can be added.");
    }
    // The table holds hashes, so the ticket is hashed before the lookup.
    if (!IsTicket(ticket) || !TicketValid(*i, *a, Crypto::Sha256Hex(ticket))) return NoTicket();
    // Wrong codes count for the account whichever of its pages they were typed on.
    if (ctx.limits && !ctx.limits->Allows("payment-wrong:" + std::to_string(*i), ctx.settings.paymentWrongCodesPerHour,
                                          ctx.clock.Now()))
        return TooManyWrong();
    auto payer = Payer(*i);
    if (!payer) return Refused(404, "No such account.");
    if (payer->guest) return Refused(403, "Guest accounts cannot add cash. Sign up with your mobile number first.");
    // Ticket does not ask for this limit, so it is applied here, on each page view and each post
    // that gets this far.
    if (auto limit = PlayLimits(ctx).CheckDeposit(*i, *a)) {
        Reply refused = Html(403, "Payment refused",
                             "<p class=\"bad\" id=\"refused\" data-status=\"" + limit->status + "\">" +
                                 HtmlEscape(limit->Message()) + "</p>");
        return refused;
    }
    // The out parameters are set only once every test has passed; after a refusal the caller's
    // values are unchanged and must not be used.
    id = *i;
    amount = *a;
    account = *payer;
    return std::nullopt;
}

// Step "send" gives a single button; any other value gives the code entry with a resend button.
// The note is inserted as ready-made HTML, so it must not hold unescaped input.
Reply Payments::Form(const Account& account, std::int64_t amount, const std::string& ticket, const std::string& step,
                     const std::string& note) {
    const std::string a = std::to_string(amount);
    const std::string hidden = "<input type=\"hidden\" name=\"id\" value=\"" + std::to_string(account.id) +
                               "\">"
                               "<input type=\"hidden\" name=\"amount\" value=\"" +
                               a +
                               "\">"
                               "<input type=\"hidden\" name=\"ticket\" value=\"" +
                               ticket + "\">";
    // The name is escaped because it goes into markup. An account 42 without a name shows as
    // "Player 42".
    std::string body =
        "<div class=\"card\"><div class=\"row\"><span>Account</span><span id=\"account\">" +
        HtmlEscape(account.name.empty() ? "Player " + std::to_string(account.id) : account.name) +
        "</span></div><div class=\"row\"><span>Mobile</span><span id=\"mobile\">" + Masked(account.mobileNo) +
        "</span></div><div class=\"row\"><span>Amount</span><span class=\"amount\" id=\"amount\">&#8377;" + a +
        "</span></div></div>";
    if (!note.empty()) body += note;
    if (step == "send") {
        body += "<p class=\"note\">We will send a one-time code to " + Masked(account.mobileNo) +
                ".</p>"
                "<form method=\"post\" action=\"/admin/pay.aspx\">" +
                hidden +
                "<input type=\"hidden\" name=\"step\" value=\"send\">"
                "<button id=\"send\" type=\"submit\" autofocus>Send code</button></form>";
    } else {
        // Resending is a form of its own, so it posts step "send" and leaves the typed code out.
        body += "<form method=\"post\" action=\"/admin/pay.aspx\">" + hidden +
                "<input type=\"hidden\" name=\"step\" value=\"pay\">"
                "<label for=\"otp\" class=\"note\">Code sent to " +
                Masked(account.mobileNo) +
                "</label><br>"
                "<input id=\"otp\" name=\"otp\" inputmode=\"numeric\" autocomplete=\"one-time-code\" maxlength=\"12\" "
                "autofocus><br>"
                "<button id=\"pay\" type=\"submit\">Pay &#8377;" +
                a +
                "</button></form>"
                "<form method=\"post\" action=\"/admin/pay.aspx\">" +
                hidden +
                "<input type=\"hidden\" name=\"step\" value=\"send\">"
                "<button class=\"quiet\" id=\"resend\" type=\"submit\">Send the code again</button></form>";
    }
    return Html(200, "Add cash", body);
}

// Called for the game's client, so refusals are thrown as ApiError instead of being returned as
// HTML pages like those of Page and Submit.
Reply Payments::Ticket(std::int64_t userId, const std::string& token, std::int64_t amount) {
    if (amount < minAmount || amount > maxAmount)
        throw ApiError::BadRequest("Amount must be whole rupees from " + std::to_string(minAmount) + " to " +
                                   std::to_string(maxAmount));
    auto payer = Payer(userId);
    if (!payer) throw ApiError::NotFound("user");
    if (payer->guest) throw ApiError(403, "GuestCannotPay", "guest accounts cannot add cash");
    const std::string ticket = Crypto::RandomToken();
    const std::int64_t now = ctx.clock.Now();
    // Room for the new one first: tickets asked within one second cannot be told apart by age.
    ctx.db
        .Prepare(
            "DELETE FROM payment_tickets WHERE user_id = ? AND hash NOT IN "
            "(SELECT hash FROM payment_tickets WHERE user_id = ? ORDER BY expires_at DESC, hash LIMIT ?)")
        .Bind(userId)
        .Bind(userId)
        .Bind(ticketsPerAccount - 1)
        .Run();
    // At most four older tickets survive the delete, so this one makes five. The session token's
    // hash is stored too, since TicketValid joins on it to see that the session is still signed
    // in.
    ctx.db.Prepare("INSERT INTO payment_tickets (hash, user_id, amount, token_hash, expires_at) VALUES (?, ?, ?, ?, ?)")
        .Bind(Crypto::Sha256Hex(ticket))
        .Bind(userId)
        .Bind(amount)
        .Bind(Crypto::Sha256Hex(token))
        .Bind(now + ctx.settings.paymentTicketSeconds)
        .Run();
    JsonOut out;
    out.Begin().Field("Status", "OK").Key("Result").Begin();
    // The caller gets the plain ticket here; with only its hash stored, the address cannot be
    // rebuilt later.
    out.Field("Url", "/admin/pay.aspx?id=" + std::to_string(userId) + "&amount=" + std::to_string(amount) +
                         "&ticket=" + ticket);
    out.Field("ExpiresIn", std::int64_t{ctx.settings.paymentTicketSeconds});
    out.End().End();
    return {200, out.Text()};
}

// Uses the same boundary as TicketValid, so it removes only tickets that are already refused. Rows
// in payments stay, and a paid ticket still leads to the success page.
void Payments::Sweep() {
    ctx.db.Prepare("DELETE FROM payment_tickets WHERE expires_at <= ?").Bind(ctx.clock.Now()).Run();
}

// Opening or reloading the page sends no code; that takes a post with step "send".
Reply Payments::Page(const std::string& idText, const std::string& amountText, const std::string& ticket) {
    std::int64_t id = 0, amount = 0;
    Account account;
    if (auto refused = Check(idText, amountText, ticket, id, amount, account)) return *refused;
    return Form(account, amount, ticket, "send", "");
}

// The order is: recognise a ticket already paid, run Check, then act on the step. Looking for the
// payment first matters, since Check would refuse an expired ticket even if it had been paid.
Reply Payments::Submit(const FormFields& form) {
    // A missing field reads as empty, which Number and IsTicket both reject.
    auto field = [&form](const char* name) {
        auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    };
    const std::string ticket = field("ticket");
    const std::int64_t now = ctx.clock.Now();
    // A ticket paid once ends on the success page again, whatever is sent with it (a reload,
    // Pay pressed twice), even once the ticket has expired.
    if (auto i = Number(field("id")), a = Number(field("amount")); i && a && IsTicket(ticket)) {
        // The nonce is the ticket's hash, the same value the insert below writes. With a different
        // id or amount nothing is found, and the request goes on to Check.
        auto used = ctx.db.Prepare("SELECT 1 FROM payments WHERE nonce = ? AND user_id = ? AND amount = ?");
        used.Bind(Crypto::Sha256Hex(ticket)).Bind(*i).Bind(*a);
        if (used.Step()) {
            // Status 303 makes the browser fetch the next address with GET, so reloading the
            // success page does not post the form again.
            Reply reply{303, "", "text/html; charset=utf-8"};
            reply.location = "/admin/PaySuccess?id=" + std::to_string(*i) + "&amount=" + std::to_string(*a);
            return reply;
        }
    }
    std::int64_t id = 0, amount = 0;
    Account account;
    if (auto refused = Check(field("id"), field("amount"), ticket, id, amount, account)) return *refused;
    const std::string ticketHash = Crypto::Sha256Hex(ticket);

    const std::string step = field("step");
    // When the ticket's share is used up, the code entry is still shown, because the code sent
    // earlier remains the right one.
    if (step == "send") {
        // The ticket is the account's own session: strangers who used the number's share of codes
        // do not keep its owner from paying. A few codes per ticket, so a leaked one cannot flood the phone.
        if (ctx.limits && !ctx.limits->Take("payment-send:" + ticketHash, codesPerTicket, now))
            return Form(account, amount, ticket, "pay",
                        "<p class=\"bad\" id=\"resent\">The code was sent several times. Press Pay in the game "
                        "again for a new page.</p>");
        if (!Accounts(ctx).DeliverCode(account.mobileNo, Code(ticketHash), true))
            return Form(account, amount, ticket, "send",
                        "<p class=\"bad\">Too many codes were sent to this number. Try again later.</p>");
        return Form(account, amount, ticket, "pay", "");
    }
    if (step != "pay") return Refused(400, "The payment is not valid.");

    // Guessing is bounded per account (Check) and per address, as at sign-in.
    const std::string accountKey = "payment-wrong:" + std::to_string(id);
    // The key holds the address alone, so wrong codes typed for different accounts from one
    // address add up.
    const std::string addressKey = "wrong-otp:" + ctx.clientAddress;
    if (ctx.limits && !ctx.limits->Allows(addressKey, ctx.settings.otpRequestsPerAddressPerHour, now))
        return TooManyWrong();
    const std::string code = field("otp");
    // Overlong input is turned away before the comparison, whose constant time keeps the delay
    // from telling how many digits matched.
    if (code.size() > 64 || !Crypto::EqualConstantTime(Code(ticketHash), code)) {
        // A wrong code counts against both the account and the address; a right one counts against
        // neither. The ticket stays valid, so the player can try again on the returned form.
        if (ctx.limits) {
            ctx.limits->Take(accountKey, ctx.settings.paymentWrongCodesPerHour, now);
            ctx.limits->Take(addressKey, ctx.settings.otpRequestsPerAddressPerHour, now);
        }
        return Form(account, amount, ticket, "pay", "<p class=\"bad\" id=\"wrong\">That code is not right.</p>");
    }
    // Records the ticket as paid. Without this row, a second post with the same ticket and code
    // would pass Check and credit the wallet again.
    ctx.db.Prepare("INSERT INTO payments (nonce, user_id, amount, created_at, used) VALUES (?, ?, ?, ?, 1)")
        .Bind(ticketHash)
        .Bind(id)
        .Bind(amount)
        .Bind(now)
        .Run();
    // The credit is reached only after the ticket, the account, the limits and the code have been
    // checked; the amount is the one the ticket was issued for.
    Wallet(ctx).Post(id, 1, true, amount, "Cash Added", Wallet::Kind::Payment);
    Reply reply{303, "", "text/html; charset=utf-8"};
    reply.location = "/admin/PaySuccess?id=" + std::to_string(id) + "&amount=" + std::to_string(amount);
    return reply;
}

// Takes no parameters: the id and amount in the redirect's address are not read here, so the text
// is the same for everyone.
Reply Payments::Success() {
    return Html(200, "Payment successful", "<p class=\"note\">Your new balance shows in the game in a moment.</p>");
}

}  // namespace vserver
