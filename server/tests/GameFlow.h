#pragma once

#include "server/game/QuestionBank.h"
#include "server/tests/TestServer.h"

#include <array>
#include <string>

namespace vserver::test {

// The requests a client makes during one number-draw game or contest.
struct Entry {
    std::int64_t id = 0;
    std::array<int, 5> black{};
    int red = 0;
};

inline std::string Id(std::int64_t v) { return std::to_string(v); }

// Numbers that are not there yet (null) stay 0.
inline bool ReadNumbers(const rapidjson::Value& r, Entry& e) {
    const char* keys[] = {"B1", "B2", "B3", "B4", "B5"};
    bool all = true;
    for (std::size_t i = 0; i < 5; ++i) {
        if (r.HasMember(keys[i]) && r[keys[i]].IsInt())
            e.black[i] = r[keys[i]].GetInt();
        else
            all = false;
    }
    if (r.HasMember("R1") && r["R1"].IsInt())
        e.red = r["R1"].GetInt();
    else
        all = false;
    return all;
}

inline Entry NewEntry(TestServer& s, const Player& p, int coinValue, int category, int gameType = 0) {
    Answer a = s.PostJson("/admin/api/UserNumber/GetUserNumber",
                          "{\"CoinValue\":" + Id(coinValue) + ",\"GameType\":" + Id(gameType) +
                              ",\"GameCategory\":" + Id(category) + ",\"UserId\":" + Id(p.userId) + "}",
                          p.token);
    Entry e;
    if (a.Status() != "OK") return e;
    const auto& r = a.Result();
    e.id = r["UserNumberId"].GetInt64();
    ReadNumbers(r, e);
    return e;
}

// The entry's numbers as GetDetail answers them: a Seen entry has them once its stake is paid.
inline Entry EntryDetail(TestServer& s, const Player& p, std::int64_t id) {
    Answer a = s.Get("/admin/api/UserNumber/GetDetail/" + Id(id), p.token);
    Entry e;
    if (a.Status() != "OK") return e;
    e.id = id;
    ReadNumbers(a.Result()["userNumber"], e);
    return e;
}

// The stake names either an entry or a contest; callers pass 0 for the one that does not apply.
inline Answer AddCoins(TestServer& s, const Player& p, int amount, int type, const std::string& description,
                       std::int64_t entry, std::int64_t contest, bool bonus, int gameType = 0) {
    return s.PostJson("/admin/api/Transaction/AddCoinTransaction",
                      "{\"UserId\":" + Id(p.userId) + ",\"GameType\":" + Id(gameType) + ",\"Amount\":" + Id(amount) +
                          ",\"TransactionType\":" + Id(type) + ",\"Description\":\"" + description +
                          "\",\"UserNumberId\":" + Id(entry) + ",\"ContestId\":" + Id(contest) +
                          ",\"IsBonus\":" + (bonus ? "true" : "false") + "}",
                      p.token);
}

// The payment page's address with a ticket, as the signed-in client asks for it; empty when refused.
inline std::string PaymentPageUrl(TestServer& s, const Player& p, int amount) {
    Answer a = s.PostJson("/admin/api/Payment/GetTicket",
                          "{\"UserId\":" + Id(p.userId) + ",\"Amount\":" + Id(amount) + "}", p.token);
    return a.Status() == "OK" ? a.Result()["Url"].GetString() : "";
}

// The form fields of a page's address: id, amount and ticket.
inline std::string PageForm(const std::string& url) { return url.substr(url.find('?') + 1); }

// A quiz on the first three bank questions: all answered right when `passed`, else all wrong.
inline Answer Submit(TestServer& s, const Player& p, std::int64_t entry, bool passed) {
    const auto& bank = QuestionBank::All();
    std::string questions, answers;
    for (std::size_t i = 0; i < 3; ++i) {
        const Question& q = bank[i];
        questions += (i ? "," : "") + q.name;
        // Answers count from 1 and options from 0, so answer - 1 is the right option. The wrong
        // one is answer % 3: answers 1, 2 and 3 give indexes 1, 2 and 0, which never meet the
        // right one.
        answers += (i ? "," : "") + q.options[passed ? q.answer - 1 : q.answer % 3];
    }
    return s.PostJson("/admin/api/UserNumber/SubmitQuiz",
                      "{\"UserNumberId\":" + Id(entry) + ",\"QuestionId\":" + Id(bank[0].id) + ",\"QuestionName\":\"" +
                          questions + "\",\"GivenAnswer\":\"" + answers +
                          "\",\"IsCorrectAnswer\":" + (passed ? "true" : "false") + "}",
                      p.token);
}

}  // namespace vserver::test
