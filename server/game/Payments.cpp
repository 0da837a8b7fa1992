#include "server/game/Payments.h"

#include "server/game/HtmlText.h"

#include "server/db/Statement.h"
#include "server/game/Accounts.h"
#include "server/game/Crypto.h"
#include "server/game/PlayLimits.h"
#include "server/game/RateLimits.h"
#include "server/game/Wallet.h"

#include <algorithm>
#include <charconv>

namespace vserver {

namespace {

constexpr std::int64_t pageLifetime = 3600;

std::optional<std::int64_t> Number(const std::string& text) {
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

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

// A page's nonce is signed rather than stored, so showing the page writes nothing; only a
// payment made with it is recorded.
std::string PageNonce(const std::string& key, std::int64_t id, std::int64_t amount, std::int64_t issued,
                      const std::string& random) {
    std::string head = std::to_string(issued) + "-" + random;
    return head + "-" + Crypto::HmacSha256Hex(key, std::to_string(id) + ":" + std::to_string(amount) + ":" + head);
}

bool NonceValid(const std::string& key, std::int64_t id, std::int64_t amount, const std::string& nonce,
                std::int64_t now) {
    std::size_t first = nonce.find('-');
    std::size_t second = first == std::string::npos ? first : nonce.find('-', first + 1);
    if (second == std::string::npos || nonce.size() > 200) return false;
    auto issued = Number(nonce.substr(0, first));
    if (!issued || now - *issued > pageLifetime || *issued > now) return false;
    std::string expected = PageNonce(key, id, amount, *issued, nonce.substr(first + 1, second - first - 1));
    return Crypto::EqualConstantTime(expected, nonce);
}

// Only the last digits: enough for the owner to recognise, too few to be personal data.
std::string Masked(const std::string& mobileNo) {
    if (mobileNo.size() <= 4) return mobileNo;
    return std::string(mobileNo.size() - 4, '*') + mobileNo.substr(mobileNo.size() - 4);
}

}  // namespace

std::optional<Payments::Account> Payments::Payer(std::int64_t id) {
    auto q =
        ctx.db.Prepare("SELECT is_guest, mobile_no, verified, user_name FROM users WHERE id = ? AND is_deleted = 0");
    q.Bind(id);
    if (!q.Step()) return std::nullopt;
    Account a;
    a.id = id;
    a.guest = q.Int(0) != 0 || q.IsNull(1) || q.Int(2) == 0;
    a.mobileNo = q.IsNull(1) ? "" : q.Text(1);
    a.name = q.Text(3);
    return a;
}

std::string Payments::Code(const std::string& nonce) const {
    return Crypto::DerivedDigits(ctx.serverKey, "payment:" + nonce, ctx.settings.otpLength);
}

std::optional<Reply> Payments::Check(const std::string& idText, const std::string& amountText, std::int64_t& id,
                                     std::int64_t& amount, Account& account) {
    auto i = Number(idText);
    auto a = Number(amountText);
    if (!i || !a) return Refused(400, "The payment address is not valid.");
    if (*a < minAmount || *a > maxAmount) {
        return Refused(400, "Amounts from &#8377;" + std::to_string(minAmount) + " to &#8377;" +
                                std::to_string(maxAmount) + " can be added.");
    }
    auto payer = Payer(*i);
    if (!payer) return Refused(404, "No such account.");
    if (payer->guest) return Refused(403, "Guest accounts cannot add cash. Sign up with your mobile number first.");
    if (auto limit = PlayLimits(ctx).CheckDeposit(*i, *a)) {
        Reply refused = Html(403, "Payment refused",
                             "<p class=\"bad\" id=\"refused\" data-status=\"" + limit->status + "\">" +
                                 HtmlEscape(limit->Message()) + "</p>");
        return refused;
    }
    id = *i;
    amount = *a;
    account = *payer;
    return std::nullopt;
}

Reply Payments::Form(const Account& account, std::int64_t amount, const std::string& nonce, const std::string& step,
                     const std::string& note) {
    const std::string a = std::to_string(amount);
    const std::string hidden = "<input type=\"hidden\" name=\"id\" value=\"" + std::to_string(account.id) +
                               "\">"
                               "<input type=\"hidden\" name=\"amount\" value=\"" +
                               a +
                               "\">"
                               "<input type=\"hidden\" name=\"nonce\" value=\"" +
                               nonce + "\">";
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

Reply Payments::Page(const std::string& idText, const std::string& amountText) {
    std::int64_t id = 0, amount = 0;
    Account account;
    if (auto refused = Check(idText, amountText, id, amount, account)) return *refused;
    std::string nonce = PageNonce(ctx.serverKey, id, amount, ctx.clock.Now(), Crypto::RandomToken().substr(0, 32));
    return Form(account, amount, nonce, "send", "");
}

Reply Payments::Submit(const FormFields& form) {
    auto field = [&form](const char* name) {
        auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    };
    std::int64_t id = 0, amount = 0;
    Account account;
    if (auto refused = Check(field("id"), field("amount"), id, amount, account)) return *refused;
    const std::string nonce = field("nonce");
    const std::int64_t now = ctx.clock.Now();
    if (!NonceValid(ctx.serverKey, id, amount, nonce, now))
        return Refused(400, "This payment page has expired. Open it again.");

    // A page paid once ends on the success page again, whatever is sent with it.
    const std::string success = "/admin/PaySuccess?id=" + std::to_string(id) + "&amount=" + std::to_string(amount);
    auto used = ctx.db.Prepare("SELECT 1 FROM payments WHERE nonce = ?");
    used.Bind(nonce);
    const bool paid = used.Step();
    if (paid) {
        Reply reply{303, "", "text/html; charset=utf-8"};
        reply.location = success;
        return reply;
    }

    const std::string wrongKey = "payment-code:" + nonce;
    const std::string step = field("step");
    if (step == "send") {
        if (!Accounts(ctx).DeliverCode(account.mobileNo, Code(nonce)))
            return Form(account, amount, nonce, "send",
                        "<p class=\"bad\">Too many codes were sent to this number. Try again later.</p>");
        return Form(account, amount, nonce, "pay", "");
    }
    if (step != "pay") return Refused(400, "The payment is not valid.");

    // Guessing the code is bounded per page and per address, as at sign-in.
    const std::string addressKey = "wrong-otp:" + ctx.clientAddress;
    if (ctx.limits && (!ctx.limits->Allows(wrongKey, ctx.settings.otpMaxWrongTries, now) ||
                       !ctx.limits->Allows(addressKey, ctx.settings.otpRequestsPerAddressPerHour, now))) {
        return Refused(429, "Too many wrong codes. Open the payment page again later.");
    }
    const std::string code = field("otp");
    if (code.size() > 64 || !Crypto::EqualConstantTime(Code(nonce), code)) {
        if (ctx.limits) {
            ctx.limits->Take(wrongKey, ctx.settings.otpMaxWrongTries, now);
            ctx.limits->Take(addressKey, ctx.settings.otpRequestsPerAddressPerHour, now);
        }
        return Form(account, amount, nonce, "pay", "<p class=\"bad\" id=\"wrong\">That code is not right.</p>");
    }
    ctx.db.Prepare("INSERT INTO payments (nonce, user_id, amount, created_at, used) VALUES (?, ?, ?, ?, 1)")
        .Bind(nonce)
        .Bind(id)
        .Bind(amount)
        .Bind(now)
        .Run();
    Wallet(ctx).Post(id, 1, true, amount, "Cash Added", Wallet::Kind::Payment);
    Reply reply{303, "", "text/html; charset=utf-8"};
    reply.location = success;
    return reply;
}

Reply Payments::Success() {
    return Html(200, "Payment successful", "<p class=\"note\">Your new balance shows in the game in a moment.</p>");
}

}  // namespace vserver
