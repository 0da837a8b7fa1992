#include "server/game/Payments.h"

#include "server/db/Statement.h"
#include "server/game/Crypto.h"
#include "server/game/Wallet.h"

#include <algorithm>
#include <charconv>

namespace vserver {

namespace {
constexpr int maxAmount = 100000;

std::optional<std::int64_t> Number(const std::string& text) {
    if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

Reply Html(int status, const std::string& title, const std::string& body) {
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
        "<title>" + title + "</title><style>body{font-family:sans-serif;text-align:center;padding:2em}"
        "button{font-size:1.4em;padding:.6em 2em}</style></head><body><h1>" + title + "</h1>" + body + "</body></html>";
    return {status, page, "text/html; charset=utf-8"};
}
}  // namespace

namespace {
constexpr std::int64_t pageLifetime = 3600;

// A page's one-time code is signed rather than stored, so showing the page writes nothing; only
// a payment made with it is recorded.
std::string PageNonce(const std::string& key, std::int64_t id, std::int64_t amount, std::int64_t issued,
                      const std::string& random) {
    std::string head = std::to_string(issued) + "-" + random;
    return head + "-" + Crypto::HmacSha256Hex(key, std::to_string(id) + ":" + std::to_string(amount) + ":" + head);
}

bool NonceValid(const std::string& key, std::int64_t id, std::int64_t amount, const std::string& nonce, std::int64_t now) {
    std::size_t first = nonce.find('-');
    std::size_t second = first == std::string::npos ? first : nonce.find('-', first + 1);
    if (second == std::string::npos || nonce.size() > 200) return false;
    auto issued = Number(nonce.substr(0, first));
    if (!issued || now - *issued > pageLifetime || *issued > now) return false;
    std::string expected = PageNonce(key, id, amount, *issued, nonce.substr(first + 1, second - first - 1));
    return Crypto::EqualConstantTime(expected, nonce);
}
}  // namespace

Reply Payments::Page(const std::string& idText, const std::string& amountText) {
    auto id = Number(idText);
    auto amount = Number(amountText);
    if (!id || !amount || *amount < 1 || *amount > maxAmount) {
        return Html(400, "Payment failed", "<p>The payment address is not valid.</p>");
    }
    auto user = ctx.db.Prepare("SELECT 1 FROM users WHERE id = ? AND is_deleted = 0");
    user.Bind(*id);
    if (!user.Step()) return Html(404, "Payment failed", "<p>No such account.</p>");
    std::string nonce = PageNonce(ctx.serverKey, *id, *amount, ctx.clock.Now(), Crypto::RandomToken().substr(0, 32));
    std::string a = std::to_string(*amount);
    std::string i = std::to_string(*id);
    return Html(200, "Add cash",
                "<p>Account " + i + "</p><p>Amount: &#8377;" + a + "</p>"
                "<form method=\"post\" action=\"/admin/pay.aspx\">"
                "<input type=\"hidden\" name=\"id\" value=\"" + i + "\">"
                "<input type=\"hidden\" name=\"amount\" value=\"" + a + "\">"
                "<input type=\"hidden\" name=\"nonce\" value=\"" + nonce + "\">"
                "<button id=\"pay\" type=\"submit\">Pay &#8377;" + a + "</button></form>");
}

Reply Payments::Pay(const std::string& idText, const std::string& amountText, const std::string& nonce) {
    auto id = Number(idText);
    auto amount = Number(amountText);
    std::int64_t now = ctx.clock.Now();
    if (!id || !amount || *amount < 1 || *amount > maxAmount || !NonceValid(ctx.serverKey, *id, *amount, nonce, now)) {
        return Html(400, "Payment failed", "<p>The payment is not valid.</p>");
    }
    auto user = ctx.db.Prepare("SELECT 1 FROM users WHERE id = ? AND is_deleted = 0");
    user.Bind(*id);
    if (!user.Step()) return Html(404, "Payment failed", "<p>No such account.</p>");
    // Pressing Pay again, or reloading, must not credit twice.
    auto used = ctx.db.Prepare("SELECT 1 FROM payments WHERE nonce = ?");
    used.Bind(nonce);
    if (!used.Step()) {
        ctx.db.Prepare("INSERT INTO payments (nonce, user_id, amount, created_at, used) VALUES (?, ?, ?, ?, 1)")
            .Bind(nonce)
            .Bind(*id)
            .Bind(*amount)
            .Bind(now)
            .Run();
        Wallet(ctx).Post(*id, 1, true, *amount, "Cash Added", Wallet::Kind::Payment);
    }
    Reply reply{303, "", "text/html; charset=utf-8"};
    reply.location = "/admin/PaySuccess?id=" + std::to_string(*id) + "&amount=" + std::to_string(*amount);
    return reply;
}

Reply Payments::Success(const std::string& idText, const std::string& amountText) {
    auto id = Number(idText);
    auto amount = Number(amountText);
    std::string detail = id && amount ? "<p>&#8377;" + std::to_string(*amount) + " added to account " + std::to_string(*id) + ".</p>" : "";
    return Html(200, "Payment successful", detail);
}

}  // namespace vserver
