/*
 * Recomputes the numbers and payouts of an entry, a contest or a day from the revealed seed and
 * compares them with what the server stored. Each check makes its own Checker, unwraps the answer
 * with ResultOf and has Checker::Day match the seed to its commitment before deriving from it.
 * Matches become steps and faults go to Fail, both in the Checker's one verdict, and Done turns
 * its two flags into the final state. Checker::Day must run first with `first` set, because the
 * derivations read the date it leaves in verdict.date.
 */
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

// Wordings by key, where {0} is a line's first parameter. A key with no row here is shown as the
// bare key, so a new Fail or Step needs its row too. Placeholders follow the order of the
// parameters at the call: ^proof_set_differs takes the set, the stored system and opponent, then
// the derived two.
const std::vector<ProofCheck::Wording> kTexts = {
    {"^proof_unreadable", "the server's answer could not be read"},
    {"^proof_unknown_scheme", "the server draws by a scheme this client does not know: {0}"},
    {"^proof_no_commitment", "no commitment was published for the day of these numbers"},
    {"^proof_reveals_at", "the seed of {0} is revealed at {1} UTC"},
    {"^proof_seed_malformed", "the seed of {0} is not 64 hexadecimal digits"},
    {"^proof_seed_mismatch", "the seed of {0} does not match its commitment (SHA-256 {1})"},
    {"^proof_commitment_changed", "the commitment of {0} is not the one published before it ({1})"},
    {"^proof_seed_matches", "SHA-256 of the seed of {0} matches its commitment"},
    {"^proof_label_seen", "The day's Seen numbers"},
    {"^proof_label_blind", "The Blind draw"},
    {"^proof_numbers", "{0}: {1}"},
    {"^proof_numbers_missing", "{0}: the numbers are missing"},
    {"^proof_numbers_differ", "{0}: stored {1}, the seed gives {2}"},
    {"^proof_yours", "Your numbers, {0}: {1}"},
    {"^proof_yours_missing", "Your numbers, {0}: the numbers are missing"},
    {"^proof_yours_differ", "Your numbers, {0}: stored {1}, the seed gives {2}"},
    {"^proof_own_choice", "Your numbers: {0} (your own choice)"},
    {"^proof_not_derived", "the entry's numbers were not drawn from a seed"},
    {"^proof_no_draw", "the winning numbers name no draw"},
    {"^proof_entry_paid", "the entry paid {0}, its numbers win {1}"},
    {"^proof_matches", "{0} black and {1} red match: {2} won"},
    {"^proof_win_without_numbers", "a win without the numbers it was matched against"},
    {"^proof_sets_won", "Sets of {0}: {1} (won)"},
    {"^proof_sets_lost", "Sets of {0}: {1} (lost)"},
    {"^proof_contest_paid", "the contest paid {0}, the seed gives {1}"},
    {"^proof_set_number", "a set numbered {0}"},
    {"^proof_set_differs", "Set {0}: stored system {1}, opponent {2}; the seed gives system {3}, opponent {4}"},
    {"^proof_set_result_differs", "Set {0}: stored as won by {1}, the seed gives it to {2}"},
    {"^proof_set_yours", "Set {0}: system {1}, you {2}, opponent {3}, yours"},
    {"^proof_set_theirs", "Set {0}: system {1}, you {2}, opponent {3}, theirs"},
    {"^proof_side_you", "you"},
    {"^proof_side_opponent", "the opponent"},
};

// Null for an unknown key. English relies on that to tell a nested key from a plain text that
// happens to start with ^.
const char* EnglishOf(const std::string& key) {
    for (const auto& t : kTexts)
        if (key == t.key) return t.english;
    return nullptr;
}

std::string Text(const JsonValue& v) { return v.AsText().value_or(""); }

std::string N(long long n) { return std::to_string(n); }

// A digest in a reason: its first 64 bits tell two apart; the proof shows it whole.
std::string Short(const std::string& hex) { return hex.size() > 16 ? hex.substr(0, 16) + "…" : hex; }

// Changes A to F alone, so digests written in different cases compare equal.
std::string LowerHex(std::string hex) {
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c); });
    return hex;
}

// Blacks joined by spaces, then the red: 3, 9, 14, 22, 30 with red 5 gives "3 9 14 22 30 + 5".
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
        // Gives up at the first gap, so callers can report missing numbers instead of comparing a
        // half-filled combination.
        if (v[keys[i]].IsAbsent() || v[keys[i]].IsNull()) return std::nullopt;
        c.black[i] = v[keys[i]].AsInt();
    }
    if (v["R1"].IsAbsent() || v["R1"].IsNull()) return std::nullopt;
    c.red = v["R1"].AsInt();
    return c;
}

// Collects the findings of one check. Failed and pending are only ever raised, so a later match
// cannot undo an earlier fault. A null `known` skips the comparison with commitments seen before.
class Checker {
public:
    explicit Checker(const ProofCheck::Commitments* seen = nullptr) : known(seen) {}

    ProofVerdict verdict;
    bool failed = false;
    bool pending = false;
    const ProofCheck::Commitments* known;

    // The first fault is the reason; a fault outweighs a seed still secret.
    bool Fail(ProofLine why) {
        // Tests `failed` before raising it, so later faults keep the first reason but do replace a
        // pending one. The false return lets Same end with `return Fail(...)`.
        if (!failed) Reason(std::move(why));
        failed = true;
        return false;
    }
    void Reason(ProofLine why) {
        // The English text is made first, because the move on the next line empties `why`.
        verdict.reason = why.English();
        verdict.reasonLine = std::move(why);
    }
    void Step(ProofLine line) {
        // Both lists grow together, so steps[i] is the English of stepLines[i].
        verdict.steps.push_back(line.English());
        verdict.stepLines.push_back(std::move(line));
    }

    // The day's seed, once it is revealed and matches the commitment published for the day.
    std::optional<DrawProof::Seed> Day(const JsonValue& day, bool first) {
        const std::string date = Text(day["Date"]);
        const std::string commitment = Text(day["Commitment"]);
        if (first) {
            // Filled before the tests below, so a failed verdict still names its day and
            // commitment. An entry's winning draw passes false and leaves these fields to the
            // entry's own day.
            verdict.date = date;
            verdict.commitment = commitment;
        }
        if (date.empty() || commitment.empty()) {
            Fail({"^proof_no_commitment", {}});
            return std::nullopt;
        }
        const std::string published = LowerHex(commitment);
        // A commitment other than the one this client saw published before is a changed one,
        // whatever seed comes with it.
        if (known != nullptr) {
            if (auto seen = known->find(date); seen != known->end() && LowerHex(seen->second) != published) {
                Fail({"^proof_commitment_changed", {date, Short(seen->second)}});
                return std::nullopt;
            }
        }
        // A seed not yet revealed is no fault: it sets pending and adds no step. The reason is
        // written just when none stands yet, so it hides neither an earlier fault nor an earlier
        // pending day.
        if (day["Seed"].IsNull() || day["Seed"].IsAbsent()) {
            if (!failed && !pending) Reason({"^proof_reveals_at", {date, Text(day["RevealsAt"])}});
            pending = true;
            return std::nullopt;
        }
        const std::string hex = Text(day["Seed"]);
        if (first) verdict.seed = hex;
        auto seed = DrawProof::SeedFromHex(hex);
        if (!seed) {
            Fail({"^proof_seed_malformed", {date}});
            return std::nullopt;
        }
        const std::string computed = DrawProof::Commitment(*seed);
        // The computed digest is compared with the lowered form, so a commitment published in
        // capitals still matches. A seed that fails here is not returned, and nothing gets derived
        // from it.
        if (computed != published) {
            Fail({"^proof_seed_mismatch", {date, Short(computed)}});
            return std::nullopt;
        }
        // One line a day, however many of its numbers follow.
        ProofLine step{"^proof_seed_matches", {date}};
        const std::string english = step.English();
        // An entry and its winning numbers can share a day, and then Day runs twice with the same
        // date; the second, equal line is dropped.
        if (std::find(verdict.steps.begin(), verdict.steps.end(), english) == verdict.steps.end())
            Step(std::move(step));
        return seed;
    }

    // `label` a key naming the numbers, or "" for the player's own of `subject`.
    bool Same(const std::string& label, const std::string& subject, const DrawProof::Combination& derived,
              const std::optional<DrawProof::Combination>& stored) {
        // An empty label picks the "Your numbers" wordings with the subject as {0}. Otherwise {0}
        // is the label key, which English replaces by its own text.
        const bool yours = label.empty();
        const std::string first = yours ? subject : label;
        if (!stored) return Fail({yours ? "^proof_yours_missing" : "^proof_numbers_missing", {first}});
        if (stored->black != derived.black || stored->red != derived.red) {
            return Fail(
                {yours ? "^proof_yours_differ" : "^proof_numbers_differ", {first, List(*stored), List(derived)}});
        }
        Step({yours ? "^proof_yours" : "^proof_numbers", {first, List(derived)}});
        return true;
    }

    ProofVerdict Done() {
        // A fault outranks a pending seed: an entry with wrong numbers whose winning seed is still
        // secret ends as NotVerified, not NotYet.
        verdict.state = failed ? State::NotVerified : (pending ? State::NotYet : State::Verified);
        return verdict;
    }
};

// Gives the Result object, or an empty value after recording the fault. Callers test IsObject and
// go straight to Done, so the reason set here is the one reported.
JsonValue ResultOf(const JsonValue& root, Checker& check) {
    if (Text(root["Status"]) != "OK" || !root["Result"].IsObject()) {
        check.Fail({"^proof_unreadable", {}});
        return {};
    }
    // An answer without a Scheme key is accepted; a scheme of another name stops the check, since
    // the derivations here would not apply to it.
    if (Text(root["Scheme"]) != "vandrel-draw-1" && !root["Scheme"].IsAbsent()) {
        check.Fail({"^proof_unknown_scheme", {Text(root["Scheme"])}});
        return {};
    }
    return root["Result"];
}

}  // namespace

// With key ^proof_numbers and the parameters ^proof_label_seen and "3 9 14 22 30 + 5", this gives
// "The day's Seen numbers: 3 9 14 22 30 + 5".
std::string ProofLine::English() const {
    const char* text = EnglishOf(key);
    if (text == nullptr) return key;
    std::string out;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '{' && c[1] >= '0' && c[1] <= '9' && c[2] == '}') {
            const auto i = static_cast<std::size_t>(c[1] - '0');
            // A placeholder without a parameter adds nothing to the text.
            if (i < params.size()) {
                const std::string& p = params[i];
                // Nesting goes one level deep: the nested text is added as it stands, and
                // placeholders within it are not filled.
                const char* nested = p.starts_with('^') ? EnglishOf(p) : nullptr;
                out += nested != nullptr ? nested : p;
            }
            // Skips the digit and the closing brace; the loop's own step passes the opening one.
            c += 2;
        } else {
            out += *c;
        }
    }
    return out;
}

const std::vector<ProofCheck::Wording>& ProofCheck::Texts() { return kTexts; }

ProofVerdict ProofCheck::Entry(std::string_view answer, const Commitments* known) {
    return Entry(engine::Json::Parse(answer), known);
}

ProofVerdict ProofCheck::Entry(const JsonValue& answer, const Commitments* known) {
    Checker check(known);
    JsonValue r = ResultOf(answer, check);
    if (!r.IsObject()) return check.Done();
    const std::string subject = Text(r["Subject"]);
    const auto seed = check.Day(r["Numbers"], true);
    const bool blind = r["GameCategory"].AsInt() == 0;
    // An empty subject is a fault even while the seed is secret. If Day has already failed, its
    // reason stays.
    if (subject.empty()) {
        check.Fail({"^proof_not_derived", {}});
    } else if (seed) {
        const auto derived = DrawProof::Lottery(*seed, check.verdict.date, subject);
        const auto stored = Stored(r);
        // A saved Blind entry may hold numbers the player picked, so a difference from the seed is
        // noted as a step and is no fault. Saved numbers equal to the derived ones take the other
        // branch and count as drawn.
        if (blind && r["IsSaved"].AsFlag() && stored &&
            (stored->black != derived.black || stored->red != derived.red)) {
            check.Step({"^proof_own_choice", {List(*stored)}});
        } else {
            check.Same("", subject, derived, stored);
        }
    }
    const JsonValue winning = r["Winning"];
    // This part runs even when the entry's own seed gave nothing, as the winning numbers bring
    // their own day and seed.
    if (winning.IsObject()) {
        const std::string kind = Text(winning["Subject"]);
        // The kind is also the subject the draw is derived from, so another word leaves nothing to
        // recompute.
        if (kind != "seen" && kind != "blind") {
            check.Fail({"^proof_no_draw", {}});
        } else if (auto daySeed = check.Day(winning, false)) {
            const bool same = check.Same(kind == "seen" ? "^proof_label_seen" : "^proof_label_blind", kind,
                                         DrawProof::Lottery(*daySeed, Text(winning["Date"]), kind), Stored(winning));
            const auto mine = Stored(r);
            const auto drawn = Stored(winning);
            // The payout is judged just for a settled entry whose winning numbers agreed with the
            // seed; otherwise the matches would be counted against numbers already in doubt.
            if (same && mine && drawn && r["IsSettled"].AsFlag()) {
                int black = 0;
                // Blacks match wherever they stand: 1 2 3 4 5 against 3 4 5 6 7 counts 3. The red
                // is compared with the red alone.
                for (int b : mine->black)
                    black += std::find(drawn->black.begin(), drawn->black.end(), b) != drawn->black.end() ? 1 : 0;
                const int red = mine->red == drawn->red ? 1 : 0;
                // Without a correct answer the expected win is 0 however many numbers match, so a
                // paid amount then counts as a fault.
                const int won =
                    r["IsCorrectAnswer"].AsFlag() ? core::rewards::Reward(black, red, r["CoinValue"].AsInt()) : 0;
                if (r["AmountWon"].AsInt() != won) {
                    check.Fail({"^proof_entry_paid", {N(r["AmountWon"].AsInt()), N(won)}});
                } else {
                    check.Step({"^proof_matches", {N(black), N(red), N(won)}});
                }
            }
        }
    } else if (r["IsSettled"].AsFlag() && r["AmountWon"].AsInt() > 0) {
        // Reached when no winning numbers came. That is acceptable for an open or a lost entry,
        // but a paid one has nothing to support its win.
        check.Fail({"^proof_win_without_numbers", {}});
    }
    return check.Done();
}

ProofVerdict ProofCheck::Contest(std::string_view answer, const Commitments* known) {
    return Contest(engine::Json::Parse(answer), known);
}

ProofVerdict ProofCheck::Contest(const JsonValue& answer, const Commitments* known) {
    Checker check(known);
    JsonValue r = ResultOf(answer, check);
    if (!r.IsObject()) return check.Done();
    const auto seed = check.Day(r["Numbers"], true);
    // Everything below comes from the seed, so a pending or failed day ends the check here.
    if (!seed) return check.Done();
    const std::string subject = Text(r["Subject"]);
    const std::string pattern = DrawProof::DuelPattern(*seed, check.verdict.date, subject);
    // One letter per set, W for a set the player won; two of the three take the duel. With W in
    // the first and third places the count is 2 and the duel is won.
    const bool won = std::count(pattern.begin(), pattern.end(), 'W') >= 2;
    check.Step({won ? "^proof_sets_won" : "^proof_sets_lost", {subject, pattern}});
    const int stake = r["CoinValue"].AsInt();
    const int expected = won ? core::rewards::DuelPayout(stake) : 0;
    // The amount is compared once the game is completed, because before that the payout may not be
    // booked yet.
    if (r["IsGameCompleted"].AsFlag() && r["AmountWon"].AsInt() != expected) {
        check.Fail({"^proof_contest_paid", {N(r["AmountWon"].AsInt()), N(expected)}});
    }
    const int condition = r["Condition"].AsInt();
    const int duelMax = r["DuelMax"].AsInt();
    const JsonValue sets = r["Sets"];
    for (std::size_t i = 0; i < sets.Count(); ++i) {
        const JsonValue set = sets[i];
        const int no = set["SetNo"].AsInt();
        // The number indexes the pattern as no - 1, so the range must be checked before that
        // access.
        if (no < 1 || no > 3) {
            check.Fail({"^proof_set_number", {N(no)}});
            continue;
        }
        const bool setWon = pattern[static_cast<std::size_t>(no - 1)] == 'W';
        const int mine = set["MyUserNo"].AsInt();
        // The player's own number goes in as stored: it is an input to the derivation, and just
        // the system's and the opponent's numbers are compared.
        const auto derived =
            DrawProof::DuelSetFor(*seed, check.verdict.date, subject, no, condition, mine, setWon, duelMax);
        if (set["SystemNo"].AsInt() != derived.systemNo || set["OtherUserNo"].AsInt() != derived.otherNo) {
            check.Fail({"^proof_set_differs",
                        {N(no), N(set["SystemNo"].AsInt()), N(set["OtherUserNo"].AsInt()), N(derived.systemNo),
                         N(derived.otherNo)}});
            // A faulty set gets no step, but the loop goes on, so later sets that agree still show
            // up in the steps.
            continue;
        }
        if (set["IsGameWon"].AsFlag() != setWon) {
            auto side = [](bool yours) { return yours ? "^proof_side_you" : "^proof_side_opponent"; };
            // The stored winner is the opposite of the derived one here. If the seed gives the set
            // to the player, the line says it was stored as won by the opponent.
            check.Fail({"^proof_set_result_differs", {N(no), side(!setWon), side(setWon)}});
            continue;
        }
        check.Step({setWon ? "^proof_set_yours" : "^proof_set_theirs",
                    {N(no), N(derived.systemNo), N(mine), N(derived.otherNo)}});
    }
    return check.Done();
}

ProofVerdict ProofCheck::Day(std::string_view answer, const Commitments* known) {
    return Day(engine::Json::Parse(answer), known);
}

ProofVerdict ProofCheck::Day(const JsonValue& answer, const Commitments* known) {
    Checker check(known);
    JsonValue r = ResultOf(answer, check);
    if (!r.IsObject()) return check.Done();
    // A day's Result carries the date, commitment and seed itself, so it is passed whole rather
    // than through a Numbers object.
    const auto seed = check.Day(r, true);
    if (!seed) return check.Done();
    // Either draw may be missing from the answer and is then passed over. One seed serves both,
    // and the subject word makes them separate draws.
    if (r["Seen"].IsObject())
        check.Same("^proof_label_seen", "seen", DrawProof::Lottery(*seed, check.verdict.date, "seen"),
                   Stored(r["Seen"]));
    if (r["Blind"].IsObject())
        check.Same("^proof_label_blind", "blind", DrawProof::Lottery(*seed, check.verdict.date, "blind"),
                   Stored(r["Blind"]));
    return check.Done();
}

}  // namespace api
