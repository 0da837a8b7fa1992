/*
 * Builds the requests for play limits, breaks, the age declaration and draw proofs, and turns
 * their answers into records. The four limit calls differ in path and body but share ReadLimits,
 * so a fetch and a change fill the same PlayLimits. RememberCommitments puts the public day
 * commitments into the preference store; CheckEntryDraw and CheckContestDraw load them from there,
 * so a day must have been remembered earlier for its proof to be held against it. PlayRefusal
 * stands apart: it keeps the latest refused stake in static fields and then tells its listeners.
 */
#include "api/PlayCalls.h"

#include "api/ApiServices.h"
#include "api/CallSupport.h"
#include "api/ServerAnswer.h"
#include "core/UserDetails.h"
#include "engine/services/PreferenceStore.h"

#include <algorithm>

namespace api {

// The match is exact and case-sensitive, and an absent status is no play refusal. Read uses this
// list to decide which answers it takes up.
bool PlayRefusal::IsPlayRefusal(const std::optional<std::string>& s) {
    return s && (*s == "LossLimit" || *s == "DepositLimit" || *s == "CoolingOff" || *s == "SelfExcluded" ||
                 *s == "AgeNotDeclared");
}

// The details are cleared because a refusal raised here brings none, and those of an earlier one
// would otherwise stand beside the new status. Listeners are called last, when the fields agree
// with each other.
void PlayRefusal::Raise(std::string s) {
    status = std::move(s);
    period.clear();
    amount = used = 0;
    until.clear();
    onRefused.Invoke();
}

void PlayRefusal::Read(const engine::JsonValue& answer) {
    const auto s = answer["Status"].AsText();
    // Leaves before touching a field, so an ordinary answer keeps the last refusal as it was and
    // fires nothing.
    if (!IsPlayRefusal(s)) return;
    const auto r = answer["Result"];
    status = *s;
    period = r["Period"].AsText().value_or("");
    amount = r["Amount"].AsInt();
    used = r["Used"].AsInt();
    // ResetsAt wins when its key is present; Until is read just in its absence.
    until = r[r["ResetsAt"].IsAbsent() ? "Until" : "ResetsAt"].AsText().value_or("");
    onRefused.Invoke();
}

namespace {

bool IsDate(std::string_view s) {
    return s.size() == 10 && s[4] == '-' && s[7] == '-' &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// 64 hexadecimal digits, the length of a SHA-256 digest, in either case. The case is kept as sent,
// since ProofCheck lowers both sides before comparing.
bool IsCommitment(std::string_view s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

}  // namespace

ProofCheck::Commitments SeenCommitments::Load() {
    ProofCheck::Commitments known;
    engine::PreferenceStore& prefs = *ApiServices::Get().prefs;
    for (const std::string& key : prefs.Keys()) {
        if (!key.starts_with(keyPrefix)) continue;
        const std::string date = key.substr(keyPrefix.size());
        const std::string commitment = prefs.GetString(key);
        // Shapes are checked again on the way out, so a stored value of another form is left out
        // of the map instead of being compared as a commitment.
        if (IsDate(date) && IsCommitment(commitment)) known[date] = commitment;
    }
    return known;
}

void SeenCommitments::Remember(const engine::JsonValue& listing) {
    engine::PreferenceStore& prefs = *ApiServices::Get().prefs;
    const engine::JsonValue days = listing["Results"];
    for (std::size_t i = 0; i < days.Count(); ++i) {
        const std::string date = days[i]["Date"].AsText().value_or("");
        const std::string commitment = days[i]["Commitment"].AsText().value_or("");
        if (!IsDate(date) || !IsCommitment(commitment)) continue;
        const std::string key = std::string(keyPrefix) + date;
        // The first commitment seen for a day stays. Overwriting it would lose the very value that
        // a later, changed commitment has to be compared with.
        if (!prefs.HasKey(key)) prefs.SetString(key, commitment);
    }
    std::vector<std::string> kept;
    for (const std::string& key : prefs.Keys())
        if (key.starts_with(keyPrefix)) kept.push_back(key);
    // The keys share one prefix and their dates have a fixed width with the year first, so text
    // order is date order, oldest first. With 122 keys, i + 120 < 122 holds for 0 and 1, and those
    // two are deleted. Adding on the left matters: kept.size() - keptDays would wrap around below
    // 120 keys.
    std::sort(kept.begin(), kept.end());
    for (std::size_t i = 0; i + keptDays < kept.size(); ++i) prefs.DeleteKey(kept[i]);
}

namespace call {

using namespace api::support;

namespace {

constexpr const char* playPath = "/admin/api/Play/";

struct LimitsBody {
    std::int32_t UserId = 0;
    std::optional<std::string> Since;
    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("UserId", UserId);
        // Without a start the key is left out altogether, not sent with an empty value.
        if (Since) visit("Since", Since);
    }
};
struct LimitBody {
    std::int32_t UserId = 0;
    std::optional<std::string> Kind, Period;
    std::int32_t Amount = 0;
    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("UserId", UserId);
        visit("Kind", Kind);
        visit("Period", Period);
        visit("Amount", Amount);
    }
};
struct ReminderBody {
    std::int32_t UserId = 0;
    std::int32_t Minutes = 0;
    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("UserId", UserId);
        visit("Minutes", Minutes);
    }
};
// Filled by position in TakePlayBreak. Kind and Length have the same type, so swapping them would
// still compile and send each under the other's key.
struct BreakBody {
    std::int32_t UserId = 0;
    std::optional<std::string> Kind, Length;
    template <class Visitor>
    void Visit(Visitor&& visit) const {
        visit("UserId", UserId);
        visit("Kind", Kind);
        visit("Length", Length);
    }
};

std::string TextOf(const engine::JsonValue& v) { return v.IsNull() ? std::string() : v.AsText().value_or(""); }

// A refusal fills just the message; without acceptance the other fields stay at their defaults.
void ReadLimits(const ServerAnswer& answer, Outcome<PlayLimits>& o) {
    if (o.Refused()) o.record.message = TextOf(answer.Json()["Message"]);
    if (!o.Accepted()) return;
    const auto r = answer.Result();
    const auto list = r["Limits"];
    // Stops at the shorter of the six places and the server's list: four rows fill places 0 to 3
    // and leave the last two at their defaults, and a seventh row would be ignored.
    for (std::size_t i = 0; i < o.record.limits.size() && i < list.Count(); ++i) {
        const auto l = list[i];
        PlayLimit& limit = o.record.limits[i];
        limit.kind = TextOf(l["Kind"]);
        limit.period = TextOf(l["Period"]);
        limit.amount = l["Amount"].AsInt();
        limit.used = l["Used"].AsInt();
        limit.resetsAt = TextOf(l["ResetsAt"]);
        // An amount of 0 means no limit, so a waiting removal can be a pending 0. Setting the
        // field just when a value came keeps that apart from nothing pending.
        if (!l["PendingAmount"].IsNull() && !l["PendingAmount"].IsAbsent())
            limit.pendingAmount = l["PendingAmount"].AsInt();
        limit.pendingFrom = TextOf(l["PendingFrom"]);
    }
    o.record.reminderMinutes = r["ReminderMinutes"].AsInt();
    o.record.coolOffUntil = TextOf(r["CoolOffUntil"]);
    o.record.excludedUntil = TextOf(r["ExcludedUntil"]);
    o.record.ageDeclaredAt = TextOf(r["AgeDeclaredAt"]);
    // Stays unset when not sent, so that a net of 0 differs from no figure at all.
    if (!r["SessionNet"].IsAbsent()) o.record.sessionNet = r["SessionNet"].AsInt();
}

}  // namespace

Call<PlayLimits> GetPlayLimits(std::int32_t userId, std::optional<std::string> since) {
    auto request = JsonRequest(Path(playPath, "GetLimits"), LimitsBody{userId, std::move(since)}, true);
    return {std::move(request), Reading{"Play Limits Response="}, ReadLimits};
}

Call<PlayLimits> SetPlayLimit(std::int32_t userId, std::string kind, std::string period, std::int32_t amount) {
    auto request =
        JsonRequest(Path(playPath, "SetLimit"), LimitBody{userId, std::move(kind), std::move(period), amount}, true);
    return {std::move(request), Reading{"Set Limit Response="}, ReadLimits};
}

Call<PlayLimits> SetPlayReminder(std::int32_t userId, std::int32_t minutes) {
    auto request = JsonRequest(Path(playPath, "SetReminder"), ReminderBody{userId, minutes}, true);
    return {std::move(request), Reading{"Set Reminder Response="}, ReadLimits};
}

Call<PlayLimits> TakePlayBreak(std::int32_t userId, std::string kind, std::string length) {
    auto request =
        JsonRequest(Path(playPath, "TakeBreak"), BreakBody{userId, std::move(kind), std::move(length)}, true);
    return {std::move(request), Reading{"Take Break Response="}, ReadLimits};
}

namespace {

// The proofs are the player's own: the session's token, or the stored one.
template <ProofVerdict (*Check)(const engine::JsonValue&, const ProofCheck::Commitments*)>
Call<ProofVerdict> CheckDraw(const char* path, std::optional<std::string> id, std::string_view reading) {
    auto request = ServerRequest::Read(Path(path, ServerRequest::Segment(std::move(id))));
    // The token is chosen while the call is being built, so a sign-in after that does not change
    // this request.
    const auto& sessionToken = core::UserDetails::token;
    if (sessionToken && !sessionToken->empty())
        ServerRequest::Authorize(request, *sessionToken);
    else
        ServerRequest::AuthorizeWithStoredToken(request);
    return {std::move(request), Reading{reading}, [](const ServerAnswer& answer, Outcome<ProofVerdict>& o) {
                if (!o.Accepted()) return;
                // Loaded as the answer is read, so commitments remembered while the request was
                // under way count too. The check borrows the map for this one call and keeps no
                // pointer to it.
                const ProofCheck::Commitments known = SeenCommitments::Load();
                o.record = Check(answer.Json(), &known);
            }};
}

}  // namespace

Call<> DeclareAge(std::int32_t userId) {
    // The answer carries nothing to keep, hence the empty reader; the caller learns the result
    // from the outcome itself.
    auto request = UpdateUserRequest({{"UserId", std::to_string(userId)}, {"Age", "True"}});
    return {std::move(request), accountReading, [](const ServerAnswer&, Outcome<>&) {}};
}

Call<> RememberCommitments() {
    auto request = ServerRequest::Read(Path("/admin/api/Draw/GetSeeds"));
    return {std::move(request), Reading{"Seeds Response="}, [](const ServerAnswer& answer, Outcome<>& o) {
                if (o.Accepted()) SeenCommitments::Remember(answer.Json());
            }};
}

Call<ProofVerdict> CheckEntryDraw(std::optional<std::string> userNumberId) {
    return CheckDraw<&ProofCheck::Entry>("/admin/api/Draw/GetEntryProof/", std::move(userNumberId),
                                         "Entry Proof Response=");
}

Call<ProofVerdict> CheckContestDraw(std::optional<std::string> contestId) {
    return CheckDraw<&ProofCheck::Contest>("/admin/api/Draw/GetContestProof/", std::move(contestId),
                                           "Contest Proof Response=");
}

}  // namespace call
}  // namespace api
