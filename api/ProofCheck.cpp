#include "api/ProofCheck.h"

#include "core/RewardTable.h"
#include "engine/services/DrawProof.h"
#include "engine/services/Json.h"

#include <algorithm>
#include <array>
#include <optional>

namespace api {

using engine::DrawProof;
using engine::JsonValue;
using State = ProofVerdict::State;

namespace {

std::string Text(const JsonValue& v) { return v.AsText().value_or(""); }

std::string List(const DrawProof::Combination& c) {
    std::string out;
    for (int b : c.black) out += (out.empty() ? "" : " ") + std::to_string(b);
    return out + " + " + std::to_string(c.red);
}

// B1..B5 and R1 as stored, or none where any is missing or not a number.
std::optional<DrawProof::Combination> Stored(const JsonValue& v) {
    static constexpr const char* keys[] = {"B1", "B2", "B3", "B4", "B5"};
    DrawProof::Combination c;
    for (std::size_t i = 0; i < 5; ++i) {
        if (v[keys[i]].IsAbsent() || v[keys[i]].IsNull()) return std::nullopt;
        c.black[i] = v[keys[i]].AsInt();
    }
    if (v["R1"].IsAbsent() || v["R1"].IsNull()) return std::nullopt;
    c.red = v["R1"].AsInt();
    return c;
}

class Checker {
public:
    ProofVerdict verdict;
    bool failed = false;
    bool pending = false;

    // The first fault is the reason; a fault outweighs a seed still secret.
    bool Fail(std::string why) {
        if (!failed) verdict.reason = std::move(why);
        failed = true;
        return false;
    }

    // The day's seed, once it is revealed and matches the commitment published for the day.
    std::optional<DrawProof::Seed> Day(const JsonValue& day, bool first) {
        const std::string date = Text(day["Date"]);
        const std::string commitment = Text(day["Commitment"]);
        if (first) {
            verdict.date = date;
            verdict.commitment = commitment;
        }
        if (date.empty() || commitment.empty()) {
            Fail("no commitment was published for the day of these numbers");
            return std::nullopt;
        }
        if (day["Seed"].IsNull() || day["Seed"].IsAbsent()) {
            if (!failed && !pending)
                verdict.reason = "the seed of " + date + " is revealed at " + Text(day["RevealsAt"]) + " UTC";
            pending = true;
            return std::nullopt;
        }
        const std::string hex = Text(day["Seed"]);
        if (first) verdict.seed = hex;
        auto seed = DrawProof::SeedFromHex(hex);
        if (!seed) {
            Fail("the seed of " + date + " is not 64 hexadecimal digits");
            return std::nullopt;
        }
        const std::string computed = DrawProof::Commitment(*seed);
        std::string published = commitment;
        std::transform(published.begin(), published.end(), published.begin(),
                       [](char c) { return static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c); });
        if (computed != published) {
            Fail("the seed of " + date + " does not match its commitment (SHA-256 " + computed + ")");
            return std::nullopt;
        }
        // One line a day, however many of its numbers follow.
        const std::string step = "SHA-256 of the seed of " + date + " matches its commitment";
        if (std::find(verdict.steps.begin(), verdict.steps.end(), step) == verdict.steps.end())
            verdict.steps.push_back(step);
        return seed;
    }

    bool Same(const char* what, const DrawProof::Combination& derived,
              const std::optional<DrawProof::Combination>& stored) {
        if (!stored) return Fail(std::string(what) + ": the numbers are missing");
        if (stored->black != derived.black || stored->red != derived.red) {
            return Fail(std::string(what) + ": stored " + List(*stored) + ", the seed gives " + List(derived));
        }
        verdict.steps.push_back(std::string(what) + ": " + List(derived));
        return true;
    }

    ProofVerdict Done() {
        verdict.state = failed ? State::NotVerified : (pending ? State::NotYet : State::Verified);
        return verdict;
    }
};

JsonValue ResultOf(const JsonValue& root, Checker& check) {
    if (Text(root["Status"]) != "OK" || !root["Result"].IsObject()) {
        check.Fail("the server's answer could not be read");
        return {};
    }
    if (Text(root["Scheme"]) != "vandrel-draw-1" && !root["Scheme"].IsAbsent()) {
        check.Fail("the server draws by a scheme this client does not know: " + Text(root["Scheme"]));
        return {};
    }
    return root["Result"];
}

}  // namespace

ProofVerdict ProofCheck::Entry(std::string_view answer) { return Entry(engine::Json::Parse(answer)); }

ProofVerdict ProofCheck::Entry(const JsonValue& answer) {
    Checker check;
    JsonValue r = ResultOf(answer, check);
    if (!r.IsObject()) return check.Done();
    const std::string subject = Text(r["Subject"]);
    const auto seed = check.Day(r["Numbers"], true);
    const bool blind = r["GameCategory"].AsInt() == 0;
    if (subject.empty()) {
        check.Fail("the entry's numbers were not drawn from a seed");
    } else if (seed) {
        const auto derived = DrawProof::Lottery(*seed, check.verdict.date, subject);
        const auto stored = Stored(r);
        if (blind && r["IsSaved"].AsFlag() && stored &&
            (stored->black != derived.black || stored->red != derived.red)) {
            check.verdict.steps.push_back("Your numbers: " + List(*stored) + " (your own choice)");
        } else {
            check.Same(("Your numbers, " + subject).c_str(), derived, stored);
        }
    }
    const JsonValue winning = r["Winning"];
    if (winning.IsObject()) {
        const std::string kind = Text(winning["Subject"]);
        if (kind != "seen" && kind != "blind") {
            check.Fail("the winning numbers name no draw");
        } else if (auto daySeed = check.Day(winning, false)) {
            const bool same = check.Same(kind == "seen" ? "The day's Seen numbers" : "The Blind draw",
                                         DrawProof::Lottery(*daySeed, Text(winning["Date"]), kind), Stored(winning));
            const auto mine = Stored(r);
            const auto drawn = Stored(winning);
            if (same && mine && drawn && r["IsSettled"].AsFlag()) {
                int black = 0;
                for (int b : mine->black)
                    black += std::find(drawn->black.begin(), drawn->black.end(), b) != drawn->black.end() ? 1 : 0;
                const int red = mine->red == drawn->red ? 1 : 0;
                const int won =
                    r["IsCorrectAnswer"].AsFlag() ? core::rewards::Reward(black, red, r["CoinValue"].AsInt()) : 0;
                if (r["AmountWon"].AsInt() != won) {
                    check.Fail("the entry paid " + std::to_string(r["AmountWon"].AsInt()) + ", its numbers win " +
                               std::to_string(won));
                } else {
                    check.verdict.steps.push_back(std::to_string(black) + " black and " + std::to_string(red) +
                                                  " red match: " + std::to_string(won) + " won");
                }
            }
        }
    } else if (r["IsSettled"].AsFlag() && r["AmountWon"].AsInt() > 0) {
        check.Fail("a win without the numbers it was matched against");
    }
    return check.Done();
}

ProofVerdict ProofCheck::Contest(std::string_view answer) { return Contest(engine::Json::Parse(answer)); }

ProofVerdict ProofCheck::Contest(const JsonValue& answer) {
    Checker check;
    JsonValue r = ResultOf(answer, check);
    if (!r.IsObject()) return check.Done();
    const auto seed = check.Day(r["Numbers"], true);
    if (!seed) return check.Done();
    const std::string subject = Text(r["Subject"]);
    const std::string pattern = DrawProof::DuelPattern(*seed, check.verdict.date, subject);
    const bool won = std::count(pattern.begin(), pattern.end(), 'W') >= 2;
    check.verdict.steps.push_back("Sets of " + subject + ": " + pattern + (won ? " (won)" : " (lost)"));
    const int stake = r["CoinValue"].AsInt();
    const int expected = won ? core::rewards::DuelPayout(stake) : 0;
    if (r["IsGameCompleted"].AsFlag() && r["AmountWon"].AsInt() != expected) {
        check.Fail("the contest paid " + std::to_string(r["AmountWon"].AsInt()) + ", the seed gives " +
                   std::to_string(expected));
    }
    const int condition = r["Condition"].AsInt();
    const int duelMax = r["DuelMax"].AsInt();
    const JsonValue sets = r["Sets"];
    for (std::size_t i = 0; i < sets.Count(); ++i) {
        const JsonValue set = sets[i];
        const int no = set["SetNo"].AsInt();
        if (no < 1 || no > 3) {
            check.Fail("a set numbered " + std::to_string(no));
            continue;
        }
        const bool setWon = pattern[static_cast<std::size_t>(no - 1)] == 'W';
        const int mine = set["MyUserNo"].AsInt();
        const auto derived =
            DrawProof::DuelSetFor(*seed, check.verdict.date, subject, no, condition, mine, setWon, duelMax);
        const std::string label = "Set " + std::to_string(no);
        if (set["IsGameWon"].AsFlag() != setWon || set["SystemNo"].AsInt() != derived.systemNo ||
            set["OtherUserNo"].AsInt() != derived.otherNo) {
            check.Fail(label + ": stored system " + std::to_string(set["SystemNo"].AsInt()) + ", opponent " +
                       std::to_string(set["OtherUserNo"].AsInt()) + "; the seed gives system " +
                       std::to_string(derived.systemNo) + ", opponent " + std::to_string(derived.otherNo));
            continue;
        }
        check.verdict.steps.push_back(label + ": system " + std::to_string(derived.systemNo) + ", you " +
                                      std::to_string(mine) + ", opponent " + std::to_string(derived.otherNo) +
                                      (setWon ? ", yours" : ", theirs"));
    }
    return check.Done();
}

ProofVerdict ProofCheck::Day(std::string_view answer) { return Day(engine::Json::Parse(answer)); }

ProofVerdict ProofCheck::Day(const JsonValue& answer) {
    Checker check;
    JsonValue r = ResultOf(answer, check);
    if (!r.IsObject()) return check.Done();
    const auto seed = check.Day(r, true);
    if (!seed) return check.Done();
    if (r["Seen"].IsObject())
        check.Same("Seen numbers", DrawProof::Lottery(*seed, check.verdict.date, "seen"), Stored(r["Seen"]));
    if (r["Blind"].IsObject())
        check.Same("Blind draw", DrawProof::Lottery(*seed, check.verdict.date, "blind"), Stored(r["Blind"]));
    return check.Done();
}

}  // namespace api
