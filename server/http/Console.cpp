/*
 * Serves the operator's web console as plain HTML pages built from strings, in English or Hindi.
 * SignIn exchanges the operator key for a signed cookie, and nothing about the session is stored
 * on the server: later requests recompute the signature. Home and FindPlayer pass through Require,
 * which hands back the session or fills in a sign-in page to return instead. SignOut and Publish
 * pass through RequireChange, which also wants the form token that the pages embed. Changes answer
 * with a redirect, and the language travels from page to page in the lang field.
 */
#include "server/http/Console.h"

#include "server/db/Statement.h"
#include "server/game/ApiError.h"
#include "server/game/Clock.h"
#include "server/game/Crypto.h"
#include "server/game/Draws.h"
#include "server/game/HtmlText.h"
#include "server/game/PushQueue.h"
#include "server/game/Wallet.h"
#include "server/http/RequestFields.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

namespace vserver::console {
namespace {

// Eight hours, used both for the signed end and for the cookie's Max-Age, so the browser drops the
// cookie about when the server stops accepting it.
constexpr std::int64_t kSessionSeconds = 8 * 3600;
constexpr const char* kCookie = "vandrel_console";
constexpr const char* kHtml = "text/html; charset=utf-8";

// Every text of the console, in both languages; a page is one language throughout.
enum class Text {
    // Each value is the index of its row in kWords, so a new text goes at the same place in both
    // lists.
    Title,
    SignIn,
    KeyLabel,
    WrongKey,
    TooMany,
    Off,
    SignOut,
    Today,
    TodaysDraw,
    NextDraw,
    LatestBlind,
    None,
    EntriesToday,
    ContestsToday,
    FindPlayer,
    MobileOrId,
    Find,
    NoPlayer,
    Player,
    Ledger,
    Devices,
    Publish,
    Topic,
    MessageTitle,
    MessageBody,
    Send,
    Sent,
    Health,
    Serving,
    Streams,
    Requests,
    OtpsSent,
    Coins,
    Rupees,
    Id,
    Stake,
    Wallet,
    Kind,
    Numbers,
    Paid,
    Won,
    Time,
    Amount,
    Description,
    Balance,
    Mobile,
    Name,
    Guest,
    Joined,
    LastSeen,
    Expired,
    Back,
    // Must stay last: its value is the number of texts, and it has no words of its own.
    Count,
};

// One text in both languages. The texts are plain, not HTML, and are escaped where they are put
// into a page.
struct Words {
    const char* en;
    const char* hi;
};

// Rows follow the order of Text exactly, since Page looks them up by position. Two swapped rows
// would still compile and show the wrong words.
constexpr Words kWords[] = {
    {"Vandrel operator console", "वैंड्रल संचालक कंसोल"},
    {"Sign in", "साइन इन करें"},
    {"Operator key", "संचालक कुंजी"},
    {"Wrong key.", "गलत कुंजी।"},
    {"Too many attempts from this address: try again in an hour.", "इस पते से बहुत सारे प्रयास हुए: एक घंटे बाद फिर कोशिश करें।"},
    {"The console is off: the server has no operator key (--operator-key-file).",
     "कंसोल बंद है: सर्वर के पास संचालक कुंजी नहीं है (--operator-key-file)।"},
    {"Sign out", "साइन आउट करें"},
    {"Today", "आज"},
    {"Today's Seen combination", "आज का सीन संयोजन"},
    {"Next draw", "अगला ड्रॉ"},
    {"Latest Blind draw", "पिछला ब्लाइंड ड्रॉ"},
    {"none yet", "अभी तक नहीं"},
    {"Entries today", "आज की प्रविष्टियाँ"},
    {"Contests today", "आज की प्रतियोगिताएँ"},
    {"Find a player", "खिलाड़ी खोजें"},
    {"Mobile number or id", "मोबाइल नंबर या आईडी"},
    {"Find", "खोजें"},
    {"No such player.", "ऐसा कोई खिलाड़ी नहीं है।"},
    {"Player", "खिलाड़ी"},
    {"Ledger", "खाता-बही"},
    {"Devices", "डिवाइस"},
    {"Publish a push message", "पुश संदेश भेजें"},
    {"Topic", "विषय"},
    {"Title", "शीर्षक"},
    {"Message", "संदेश"},
    {"Publish", "भेजें"},
    {"Queued for this many devices:", "इतने डिवाइस के लिए भेजा गया:"},
    {"Health", "स्थिति"},
    {"Serving", "चालू है"},
    {"Open push streams", "खुली पुश धाराएँ"},
    {"Requests answered", "उत्तर दिए गए अनुरोध"},
    {"OTPs sent", "भेजे गए ओटीपी"},
    {"Coins", "सिक्के"},
    {"Rupees", "रुपये"},
    {"Id", "आईडी"},
    {"Stake", "दांव"},
    {"Wallet", "वॉलेट"},
    {"Kind", "प्रकार"},
    {"Numbers", "संख्याएँ"},
    {"Paid", "भुगतान"},
    {"Won", "जीत"},
    {"Time (UTC)", "समय (UTC)"},
    {"Amount", "राशि"},
    {"Description", "विवरण"},
    {"Balance", "शेष राशि"},
    {"Mobile", "मोबाइल"},
    {"Name", "नाम"},
    {"guest", "अतिथि"},
    {"Joined", "जुड़े"},
    {"Last seen", "पिछली बार देखा गया"},
    {"This form has expired: sign in again.", "यह फ़ॉर्म पुराना हो गया है: फिर से साइन इन करें।"},
    {"Back", "वापस"},
};
// Catches a row that was forgotten or added on one side; it compares the counts, not the order.
static_assert(std::size(kWords) == static_cast<std::size_t>(Text::Count), "one row of words per Text");

// The part after the first question mark, still encoded, so that ParseForm can read it just as it
// reads a posted body: "/x?lang=hi" gives "lang=hi".
std::string Query(const httplib::Request& req) {
    const std::size_t mark = req.target.find('?');
    return mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
}

// A missing field and an empty one look the same to callers, who treat both as not given.
std::string Field(const FormFields& fields, const std::string& name) {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

// Walks the Cookie header pair by pair, split at semicolons, and returns the first value under
// exactly this name. For "a=1; b=2" and the name b it skips the space and returns "2". An absent
// cookie gives an empty string, which SessionOf then rejects for having no dot.
std::string CookieValue(const httplib::Request& req, std::string_view name) {
    const std::string header = req.get_header_value("Cookie");
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string_view pair(header.data() + at, end - at);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        // The length is tested first so that the index of the equals sign lies inside the pair.
        // Asking for that sign right after the name keeps a longer name with the same beginning
        // from matching.
        if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        // For the last pair this goes past the end of the header, which ends the loop.
        at = end + 1;
    }
    return {};
}

// The language of one answer, called like a function to get a text: page(Text::Find) is "Find" or
// its Hindi counterpart.
struct Page {
    bool hindi = false;
    // The pointer leads into the constant table and so stays valid; Text::Count must not be
    // passed, as it lies one past the last row.
    const char* operator()(Text t) const {
        const Words& w = kWords[static_cast<std::size_t>(t)];
        return hindi ? w.hi : w.en;
    }
    std::string Lang() const { return hindi ? "hi" : "en"; }
};

// Only the exact value "hi" selects Hindi; anything else, or no lang at all, is English. GET pages
// pass their query here and posts their form.
Page PageFor(const FormFields& fields) { return Page{Field(fields, "lang") == "hi"}; }

// The session: its end, signed with the server's key. The form token is derived from it, so it
// dies with the session and cannot be made without the key.
std::string Session(const GameContext& ctx, std::int64_t expires) {
    // A session ending at second 5000 reads "5000." followed by the HMAC of
    // "console-session|5000". The end can be read by anyone but not moved without the key. The
    // same input gives the same text, which is what lets SessionOf check a cookie by building it
    // again.
    const std::string end = std::to_string(expires);
    return end + "." + Crypto::HmacSha256Hex(ctx.serverKey, "console-session|" + end);
}

// The label differs from the one used for sessions, so under the same key a session's signature
// cannot pass as a form token.
std::string FormToken(const GameContext& ctx, const std::string& session) {
    return Crypto::HmacSha256Hex(ctx.serverKey, "console-form|" + session);
}

// The valid session of this request, if it has one.
std::optional<std::string> SessionOf(const GameContext& ctx, const httplib::Request& req) {
    const std::string cookie = CookieValue(req, kCookie);
    const std::size_t dot = cookie.find('.');
    // The end must be 1 to 12 characters long. That keeps std::stoll below from throwing on an
    // empty string or on a number too large for 64 bits.
    if (dot == std::string::npos || dot == 0 || dot > 12) return std::nullopt;
    const std::string end = cookie.substr(0, dot);
    // Digits only: std::stoll would accept a sign or leading spaces, and would throw on letters.
    if (!std::all_of(end.begin(), end.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    const std::int64_t expires = std::stoll(end);
    // The end is checked here and not left to the browser's Max-Age; a session whose end equals
    // the current second is over. The whole cookie is compared with a rebuilt one, so a rewritten
    // form of the number, such as a leading zero, fails too.
    if (expires <= ctx.clock.Now() || !Crypto::EqualConstantTime(cookie, Session(ctx, expires))) return std::nullopt;
    return cookie;
}

// A prefix test: rfind starting at 0 can match only at the beginning. An empty publicUrl or a
// plain http one gives false, and the cookie then goes out without Secure, since a browser would
// not send it back over plain http.
bool Secure(const GameContext& ctx) { return ctx.settings.publicUrl.rfind("https://", 0) == 0; }

// Used both to set and to clear the cookie. Name and Path have to be the same in both cases, or
// the browser would keep the old cookie beside the new one. The Path also keeps the cookie away
// from requests outside the console.
std::string SessionCookie(const GameContext& ctx, const std::string& value, std::int64_t maxAge) {
    return std::string(kCookie) + "=" + value + "; Path=" + kPath + "; Max-Age=" + std::to_string(maxAge) +
           "; HttpOnly; SameSite=Strict" + (Secure(ctx) ? "; Secure" : "");
}

// Wraps a body in the common page and its headers. The body goes in as it is, so whatever builds
// it must already have escaped its texts. The style sheet is inline, which is why the policy below
// allows inline styles.
Reply Html(int status, const Page& page, const std::string& body) {
    std::string html =
        "<!DOCTYPE html><html lang=\"" + page.Lang() +
        "\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" +
        HtmlEscape(page(Text::Title)) +
        "</title><style>"
        "body{font-family:'Noto Sans','Noto Sans Devanagari',sans-serif;margin:0;background:#f4f1ea;color:#222}"
        "header{background:#5b2a86;color:#fff;padding:12px 20px;display:flex;gap:16px;align-items:center}"
        "header h1{font-size:20px;margin:0;flex:1}header a{color:#fff}header "
        "button{color:#fff;background:none;border:1px solid #fff;border-radius:4px;cursor:pointer}"
        "main{padding:16px 20px;display:grid;gap:16px;grid-template-columns:repeat(auto-fit,minmax(320px,1fr))}"
        "section{background:#fff;border-radius:8px;padding:12px 16px;box-shadow:0 1px 3px #0002}"
        "h2{font-size:16px;margin:4px 0 10px}table{border-collapse:collapse;width:100%;font-size:14px}"
        "td,th{border-bottom:1px solid #ddd;padding:4px 6px;text-align:left}"
        ".num{font-variant-numeric:tabular-nums;font-weight:bold;letter-spacing:1px}"
        ".bad{color:#b00020;font-weight:bold}.ok{color:#1b7a2f;font-weight:bold}"
        "input,button{font-size:15px;padding:6px 8px;margin:2px 0}label{display:block;margin-top:6px}"
        ".wide{grid-column:1/-1}</style></head><body>" +
        body + "</body></html>";
    // The policy starts from nothing allowed. A page that one day needs a script, a picture or a
    // font from a file will find it blocked until the policy names it.
    Reply reply{status, std::move(html), kHtml};
    // No script runs here at all, and the pages are never framed or cached.
    reply.headers = {{"Content-Security-Policy",
                      "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
                      "frame-ancestors 'none'; base-uri 'none'"},
                     {"X-Frame-Options", "DENY"},
                     {"Cache-Control", "no-store"},
                     {"Referrer-Policy", "no-referrer"},
                     {"X-Content-Type-Options", "nosniff"}};
    return reply;
}

// Offers the language that is not in use. The link carries nothing but lang, so other query fields
// are dropped; from a player's page it leads to the path given by the caller.
std::string LanguageLinks(const Page& page, const std::string& path) {
    return page.hindi ? "<a href=\"" + path + "?lang=en\">English</a>" : "<a href=\"" + path + "?lang=hi\">हिन्दी</a>";
}

// Every refusal ends here, and the status tells them apart: 404 when the console is off, 401
// without a session or with a wrong key, 403 for a stale form and 429 for too many tries. Without
// an operator key the page shows the notice in place of the form, and the problem text is not
// used.
Reply SignInPage(const GameContext& ctx, const Page& page, int status, const std::string& problem) {
    std::string body = "<header><h1>" + HtmlEscape(page(Text::Title)) + "</h1>" + LanguageLinks(page, kPath) +
                       "</header><main><section><h2>" + HtmlEscape(page(Text::SignIn)) + "</h2>";
    if (ctx.settings.operatorKey.empty()) {
        body += "<p class=\"bad\">" + HtmlEscape(page(Text::Off)) + "</p>";
    } else {
        if (!problem.empty()) body += "<p class=\"bad\" id=\"problem\">" + HtmlEscape(problem) + "</p>";
        // The hidden lang field keeps the answer to this post in the language of the form, because
        // SignIn reads the language from the body and not from the address.
        body += "<form method=\"post\" action=\"" + std::string(kPath) +
                "signin\"><input type=\"hidden\" name=\"lang\" value=\"" + page.Lang() + "\"><label for=\"key\">" +
                HtmlEscape(page(Text::KeyLabel)) +
                "</label><input id=\"key\" name=\"key\" type=\"password\" autocomplete=\"current-password\" required>"
                "<div><button id=\"signin\" type=\"submit\">" +
                HtmlEscape(page(Text::SignIn)) + "</button></div></form>";
    }
    body += "</section></main>";
    return Html(status, page, body);
}

// Signing out is a posted form and not a link because SignOut demands the form token. The token is
// computed from the session passed in, so that must be the one Require returned for this request.
std::string Header(const GameContext& ctx, const Page& page, const std::string& session) {
    return "<header><h1>" + HtmlEscape(page(Text::Title)) + "</h1><a href=\"" + std::string(kPath) +
           "?lang=" + page.Lang() + "\">" + HtmlEscape(page(Text::Today)) + "</a>" + LanguageLinks(page, kPath) +
           "<form method=\"post\" action=\"" + kPath + "signout\"><input type=\"hidden\" name=\"token\" value=\"" +
           FormToken(ctx, session) + "\"><input type=\"hidden\" name=\"lang\" value=\"" + page.Lang() +
           "\"><button id=\"signout\" type=\"submit\">" + HtmlEscape(page(Text::SignOut)) + "</button></form></header>";
}

// Black numbers first, then the red one after a plus sign, as in "3 17 22 40 61 + 9".
std::string Combination(const Draws::Combination& c) {
    std::string text;
    for (int n : c.black) text += std::to_string(n) + " ";
    return text + "+ " + std::to_string(c.red);
}

// Game type 1 is rupees and every other value is shown as coins.
const char* WalletName(const Page& page, std::int64_t gameType) {
    return page(gameType == 1 ? Text::Rupees : Text::Coins);
}

// Escapes its text, so it takes plain values and not markup. Cells that need a class or an id are
// written out by the callers.
std::string Cell(const std::string& text) { return "<td>" + HtmlEscape(text) + "</td>"; }

// The order given here must be that of the cells written in each row, since nothing else ties them
// together.
std::string Heads(const Page& page, std::initializer_list<Text> heads) {
    std::string row = "<tr>";
    for (Text t : heads) row += "<th>" + HtmlEscape(page(t)) + "</th>";
    return row + "</tr>";
}

// Expects six neighbouring columns, five black numbers and then the red one, starting at first.
// Home passes 7, which reads b1 to b5 from 7 to 11 and r1 from 12. Only the first column is tested
// for null, and a null there stands for an entry without numbers.
std::string NumbersOf(Statement& q, int first) {
    if (q.IsNull(first)) return "—";
    std::string text;
    for (int i = 0; i < 5; ++i) text += q.Text(first + i) + " ";
    return text + "+ " + q.Text(first + 5);
}

// Uses GET, so a search has an address of its own and can be reloaded. The text searched for is
// put back into the box, escaped because it comes from the request.
std::string FindForm(const Page& page, const std::string& value) {
    return "<section><h2>" + HtmlEscape(page(Text::FindPlayer)) + "</h2><form method=\"get\" action=\"" +
           std::string(kPath) + "player\"><input type=\"hidden\" name=\"lang\" value=\"" + page.Lang() +
           "\"><label for=\"q\">" + HtmlEscape(page(Text::MobileOrId)) + "</label><input id=\"q\" name=\"q\" value=\"" +
           HtmlEscape(value) + "\" required> <button id=\"find\" type=\"submit\">" + HtmlEscape(page(Text::Find)) +
           "</button></form></section>";
}

// The session, or the sign-in page to answer instead.
std::optional<std::string> Require(const GameContext& ctx, const httplib::Request& req, Reply& refusal,
                                   const Page& page) {
    // Tested before the cookie, so a session signed earlier is of no use while the server runs
    // without an operator key. The refusal is filled in only when nothing is returned; callers
    // must return it in that case and ignore it otherwise.
    if (ctx.settings.operatorKey.empty()) {
        refusal = SignInPage(ctx, page, 404, "");
        return std::nullopt;
    }
    auto session = SessionOf(ctx, req);
    if (!session) refusal = SignInPage(ctx, page, 401, "");
    return session;
}

// A change: a session and its form token, or the page that says why not.
std::optional<std::string> RequireChange(const GameContext& ctx, const httplib::Request& req, const FormFields& form,
                                         Reply& refusal, const Page& page) {
    // The session is checked first because the expected token is derived from it. A token from an
    // earlier session fails, for instance when a form stayed open while the operator signed in
    // again in another tab. That operator gets the expired notice with status 403.
    auto session = Require(ctx, req, refusal, page);
    if (!session) return std::nullopt;
    if (!Crypto::EqualConstantTime(Field(form, "token"), FormToken(ctx, *session))) {
        refusal = SignInPage(ctx, page, 403, page(Text::Expired));
        return std::nullopt;
    }
    return session;
}

// Status 303 makes the browser fetch the new address with GET, so reloading the page that follows
// does not repeat the post.
Reply SeeOther(const std::string& where) {
    Reply reply{303, "", kHtml};
    reply.location = where;
    return reply;
}

}  // namespace

// The order is fixed: console off, then the limit, then the key, then the cookie. Tries are
// counted per client address under a "console:" prefix, which keeps them apart from other counts
// in the same limiter. When the context has no limiter, tries are not counted.
Reply SignIn(GameContext& ctx, const httplib::Request& req) {
    const FormFields form = RequestFields::ParseForm(req.body);
    const Page page = PageFor(form);
    if (ctx.settings.operatorKey.empty()) return SignInPage(ctx, page, 404, "");
    // Counted before the key is looked at, so a guesser pays for every try.
    if (ctx.limits && !ctx.limits->Take("console:" + ctx.clientAddress, kSignInsPerAddress, ctx.clock.Now()))
        return SignInPage(ctx, page, 429, page(Text::TooMany));
    // Compared in constant time, so the answer's timing does not tell how much of a guess was
    // right. An empty key is no match here, since an empty operatorKey was turned away above.
    if (!Crypto::EqualConstantTime(Field(form, "key"), ctx.settings.operatorKey))
        return SignInPage(ctx, page, 401, page(Text::WrongKey));
    // Nothing is written down: the session consists of this text alone, and it stays valid across
    // a restart as long as the server key is the same.
    const std::string session = Session(ctx, ctx.clock.Now() + kSessionSeconds);
    Reply reply = SeeOther(std::string(kPath) + "?lang=" + page.Lang());
    // Appended after SeeOther has built the reply, whose headers start out empty.
    reply.headers.emplace_back("Set-Cookie", SessionCookie(ctx, session, kSessionSeconds));
    return reply;
}

Reply SignOut(GameContext& ctx, const httplib::Request& req) {
    const FormFields form = RequestFields::ParseForm(req.body);
    const Page page = PageFor(form);
    Reply refusal;
    // Only success matters here; the session text itself is not needed. The token keeps another
    // site's form from signing the operator out.
    if (!RequireChange(ctx, req, form, refusal, page)) return refusal;
    Reply reply = SeeOther(std::string(kPath) + "?lang=" + page.Lang());
    // Max-Age 0 makes the browser delete the cookie at once.
    reply.headers.emplace_back("Set-Cookie", SessionCookie(ctx, "", 0));
    return reply;
}

// Builds the whole page in one string, section by section. The figures in glance are passed in by
// the caller; the rest is read from the database and the draws during this request.
Reply Home(GameContext& ctx, const httplib::Request& req, const Glance& glance) {
    const FormFields query = RequestFields::ParseForm(Query(req));
    const Page page = PageFor(query);
    Reply refusal;
    auto session = Require(ctx, req, refusal, page);
    if (!session) return refusal;

    const std::int64_t now = ctx.clock.Now();
    Draws draws(ctx);
    std::string body = Header(ctx, page, *session) + "<main>";

    body += "<section><h2>" + HtmlEscape(page(Text::Health)) + "</h2><table>";
    // Both branches finish the class attribute opened just before them, so each has to start with
    // the class name and the closing quote. An empty healthProblem means the server is well.
    body += "<tr><th>" + HtmlEscape(page(Text::Health)) + "</th><td id=\"health\" class=\"" +
            (glance.healthProblem.empty() ? "ok\">" + HtmlEscape(page(Text::Serving))
                                          : "bad\">" + HtmlEscape(glance.healthProblem)) +
            "</td></tr>";
    body += "<tr><th>" + HtmlEscape(page(Text::Streams)) + "</th><td id=\"streams\">" +
            std::to_string(glance.openPushStreams) + "</td></tr><tr><th>" + HtmlEscape(page(Text::Requests)) +
            "</th><td>" + std::to_string(glance.requests) + "</td></tr><tr><th>" + HtmlEscape(page(Text::OtpsSent)) +
            "</th><td>" + std::to_string(glance.otpsSent) + "</td></tr></table></section>";

    // Asked by today's date, so the operator sees the same day's combination that the heading
    // names. The Blind draw is optional: before the first one the page says "none yet".
    const Draws::Combination seen = draws.SeenFor(Clock::Date(now));
    const auto blind = draws.LatestBlind();
    body += "<section><h2>" + HtmlEscape(page(Text::Today)) + " " + Clock::Date(now) + "</h2><table><tr><th>" +
            HtmlEscape(page(Text::TodaysDraw)) + "</th><td class=\"num\" id=\"seen\">" + Combination(seen) +
            "</td></tr><tr><th>" + HtmlEscape(page(Text::LatestBlind)) + "</th><td class=\"num\">" +
            (blind ? Combination(*blind) + " · " + Clock::Iso(blind->drawnAt) : HtmlEscape(page(Text::None))) +
            "</td></tr><tr><th>" + HtmlEscape(page(Text::NextDraw)) + "</th><td id=\"next\">" +
            Clock::Iso(draws.NextDrawTime(now)) + "</td></tr></table></section>";

    body += FindForm(page, "");

    // The token is the one RequireChange will compute again for this session. The topic is filled
    // in from the query because Publish sends it back in its redirect, which spares the operator
    // typing it again for the next message. The maxlength limits act in the browser only.
    body += "<section><h2>" + HtmlEscape(page(Text::Publish)) + "</h2><form method=\"post\" action=\"" +
            std::string(kPath) + "publish\"><input type=\"hidden\" name=\"token\" value=\"" + FormToken(ctx, *session) +
            "\"><input type=\"hidden\" name=\"lang\" value=\"" + page.Lang() + "\"><label for=\"topic\">" +
            HtmlEscape(page(Text::Topic)) + "</label><input id=\"topic\" name=\"topic\" value=\"" +
            HtmlEscape(Field(query, "topic")) + "\" required maxlength=\"900\"><label for=\"title\">" +
            HtmlEscape(page(Text::MessageTitle)) +
            "</label><input id=\"title\" name=\"title\" maxlength=\"200\"><label for=\"body\">" +
            HtmlEscape(page(Text::MessageBody)) +
            "</label><input id=\"body\" name=\"body\" maxlength=\"2000\">"
            "<div><button id=\"publish\" type=\"submit\">" +
            HtmlEscape(page(Text::Send)) + "</button></div></form>";
    // The count arrives in the address, where anyone can type anything, so it is escaped like
    // other input.
    if (const std::string sent = Field(query, "sent"); !sent.empty())
        body += "<p class=\"ok\" id=\"sent\">" + HtmlEscape(page(Text::Sent)) + " " + HtmlEscape(sent) + "</p>";
    body += "</section>";

    // Both tables below start from this moment and show at most the 50 newest rows, so on a busy
    // day the earlier ones are left out.
    const std::int64_t dayStart = Clock::StartOfDay(now);
    {
        // The column order matters: the cells below read by position, and NumbersOf needs b1 to r1
        // side by side from column 7. The braces around each query end its statement before the
        // next one begins.
        auto q = ctx.db.Prepare(
            "SELECT id, user_id, coin_value, game_type, game_category, paid, amount_won, b1, b2, b3, b4, b5, r1 "
            "FROM entries WHERE added_on >= ? ORDER BY id DESC LIMIT 50");
        q.Bind(dayStart);
        body += "<section class=\"wide\"><h2>" + HtmlEscape(page(Text::EntriesToday)) + "</h2><table id=\"entries\">" +
                Heads(page, {Text::Id, Text::Player, Text::Stake, Text::Wallet, Text::Kind, Text::Numbers, Text::Paid,
                             Text::Won});
        while (q.Step()) {
            // Category 1 is shown as Seen and any other as Blind.
            body += "<tr>" + Cell(q.Text(0)) + Cell(q.Text(1)) + Cell(q.Text(2)) + Cell(WalletName(page, q.Int(3))) +
                    Cell(q.Int(4) == 1 ? "Seen" : "Blind") + "<td class=\"num\">" + NumbersOf(q, 7) + "</td>" +
                    Cell(q.Int(5) ? "✓" : "") + Cell(q.Text(6)) + "</tr>";
        }
        body += "</table></section>";
    }
    {
        auto q = ctx.db.Prepare(
            "SELECT id, user_id, coin_value, game_type, paid, completed, amount_won FROM contests WHERE added_on >= ? "
            "ORDER BY id DESC LIMIT 50");
        q.Bind(dayStart);
        body += "<section class=\"wide\"><h2>" + HtmlEscape(page(Text::ContestsToday)) +
                "</h2><table id=\"contests\">" +
                Heads(page, {Text::Id, Text::Player, Text::Stake, Text::Wallet, Text::Paid, Text::Won});
        while (q.Step()) {
            // The amount won is shown only once the contest is completed; until then an ellipsis
            // stands there, so an undecided contest is not taken for one that won 0.
            body += "<tr>" + Cell(q.Text(0)) + Cell(q.Text(1)) + Cell(q.Text(2)) + Cell(WalletName(page, q.Int(3))) +
                    Cell(q.Int(4) ? "✓" : "") + Cell(q.Int(5) ? q.Text(6) : "…") + "</tr>";
        }
        body += "</table></section>";
    }
    body += "</main>";
    return Html(200, page, body);
}

// Takes one box for two kinds of search and decides by length which it is. An unknown player and
// unusable input get the same answer, a 404 page that still carries the search form.
Reply FindPlayer(GameContext& ctx, const httplib::Request& req) {
    const FormFields query = RequestFields::ParseForm(Query(req));
    const Page page = PageFor(query);
    Reply refusal;
    auto session = Require(ctx, req, refusal, page);
    if (!session) return refusal;

    std::string wanted = Field(query, "q");
    // Removes spaces and plus signs, so a number copied with gaps works: "98 76" becomes "9876".
    // The cleaned text is also what the form shows again.
    wanted.erase(std::remove_if(wanted.begin(), wanted.end(), [](char c) { return c == ' ' || c == '+'; }),
                 wanted.end());
    std::string body = Header(ctx, page, *session) + "<main>" + FindForm(page, wanted);
    std::optional<std::int64_t> userId;
    // Only ASCII digits count, at most 15 of them. For an account id, at most nine digits reach
    // std::stoll, which cannot overflow.
    const bool digits = !wanted.empty() && wanted.size() <= 15 &&
                        std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        // Ten digits are a mobile number; anything shorter an account id.
        auto q = ctx.db.Prepare(wanted.size() >= 10 ? "SELECT id FROM users WHERE mobile_no = ?"
                                                    : "SELECT id FROM users WHERE id = ?");
        // A mobile number is bound as text and compared whole, so leading zeros count and a
        // country prefix has to be stored the same way to match. "123" is bound as a number and
        // finds account 123.
        if (wanted.size() >= 10)
            q.Bind(wanted);
        else
            q.Bind(static_cast<std::int64_t>(std::stoll(wanted)));
        if (q.Step()) userId = q.Int(0);
    }
    if (!userId) {
        body += "<section><p class=\"bad\" id=\"none\">" + HtmlEscape(page(Text::NoPlayer)) + "</p></section></main>";
        return Html(404, page, body);
    }

    // The row exists, as its id was just read from the same table. A missing mobile number becomes
    // empty text and so an empty cell.
    auto user = ctx.db.Prepare(
        "SELECT id, COALESCE(mobile_no, ''), user_name, is_guest, added_on, last_login FROM users WHERE id = ?");
    user.Bind(*userId).Step();
    Wallet wallet(ctx);
    body += "<section><h2>" + HtmlEscape(page(Text::Player)) + " " + user.Text(0) + "</h2><table id=\"player\">";
    // All values are collected before the loop writes them. A guest shows the word for guest
    // instead of a name, a last_login of 0 becomes a dash, and both balances are the stored ones
    // from Wallet.
    const std::pair<Text, std::string> rows[] = {
        {Text::Mobile, user.Text(1)},
        {Text::Name, user.Int(3) ? std::string(page(Text::Guest)) : user.Text(2)},
        {Text::Joined, Clock::Iso(user.Int(4))},
        {Text::LastSeen, user.Int(5) ? Clock::Iso(user.Int(5)) : "—"},
        {Text::Coins, std::to_string(wallet.Balance(*userId, 0))},
        {Text::Rupees, std::to_string(wallet.Balance(*userId, 1))},
    };
    for (const auto& [label, value] : rows)
        body += "<tr><th>" + HtmlEscape(page(label)) + "</th>" + Cell(value) + "</tr>";
    body += "</table></section>";

    {
        // The registration time of a device is shown under the heading Joined, which the table
        // shares with the player's own details.
        auto q = ctx.db.Prepare("SELECT id, created_at, last_seen FROM push_devices WHERE user_id = ? ORDER BY id");
        q.Bind(*userId);
        body += "<section><h2>" + HtmlEscape(page(Text::Devices)) + "</h2><table id=\"devices\">" +
                Heads(page, {Text::Id, Text::Joined, Text::LastSeen});
        while (q.Step())
            body += "<tr>" + Cell(q.Text(0)) + Cell(Clock::Iso(q.Int(1))) + Cell(Clock::Iso(q.Int(2))) + "</tr>";
        body += "</table></section>";
    }
    {
        // The newest 200 rows of both wallets together, so these lines need not add up to the
        // balances above.
        auto q = ctx.db.Prepare(
            "SELECT id, created_at, game_type, transaction_type, amount, description FROM transactions WHERE user_id = "
            "? "
            "ORDER BY id DESC LIMIT 200");
        q.Bind(*userId);
        body += "<section class=\"wide\"><h2>" + HtmlEscape(page(Text::Ledger)) + "</h2><table id=\"ledger\">" +
                Heads(page, {Text::Id, Text::Time, Text::Wallet, Text::Amount, Text::Description});
        while (q.Step()) {
            // Amounts are stored without a sign, so it is added from transaction_type: a stake of
            // 100 shows as −100 and a credit of 100 as +100.
            body += "<tr>" + Cell(q.Text(0)) + Cell(Clock::Iso(q.Int(1))) + Cell(WalletName(page, q.Int(2))) +
                    Cell((q.Int(3) == 1 ? "+" : "−") + q.Text(4)) + Cell(q.Text(5)) + "</tr>";
        }
        body += "</table></section>";
    }
    body += "</main>";
    return Html(200, page, body);
}

// Queues a message for the devices of one topic. The token check comes before the form is used, so
// a forged post cannot send anything.
Reply Publish(GameContext& ctx, const httplib::Request& req) {
    const FormFields form = RequestFields::ParseForm(req.body);
    const Page page = PageFor(form);
    Reply refusal;
    if (!RequireChange(ctx, req, form, refusal, page)) return refusal;
    const std::string topic = Field(form, "topic");
    // Unlike the refusals above, this throws and is not answered with a console page. The check is
    // repeated here because a post need not come from the form with its limits.
    if (topic.empty() || topic.size() > 900) throw ApiError::BadRequest("Topic must be 1..900 characters");
    PushMessage message;
    message.title = Field(form, "title").substr(0, 200);
    message.body = Field(form, "body").substr(0, 2000);
    message.sender = "console";
    // The count returned here goes into the redirect as "sent", and Home prints it beneath the
    // form. The topic is encoded for the address, since it may hold characters such as & that
    // would otherwise start a new field.
    const int devices = PushQueue(ctx).Publish(topic, message);
    // Back to the page, which says how many devices will get it: a reload sends nothing twice.
    return SeeOther(std::string(kPath) + "?lang=" + page.Lang() + "&sent=" + std::to_string(devices) +
                    "&topic=" + httplib::detail::encode_query_param(topic));
}

}  // namespace vserver::console
