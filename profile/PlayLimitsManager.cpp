/*
 * Lets a player set limits, a session reminder and breaks on their play, sends each choice to the
 * server and draws the reply. Button handlers wired in Start launch coroutine tasks; those that
 * change limits, reminder or breaks pass the returned PlayLimits to Show, which replaces the
 * stored copy and rewrites the panel's summary. Refusals raised through api::PlayRefusal open
 * either this panel or the age declaration. The session clock lives in static members, so it
 * outlasts an instance, while the reminder task belongs to the instance and must be started again
 * by StartSession.
 */
#include "profile/PlayLimitsManager.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "core/Constraints.h"
#include "core/LoadingOverlay.h"
#include "core/PrefKeys.h"
#include "core/QuickData.h"
#include "core/QuickUtil.h"
#include "core/UserDetails.h"
#include "engine/Time.h"
#include "engine/services/ServiceSet.h"
#include "i18n/I18N.h"

namespace {

// The amount 0 lies outside this range but is still accepted by SetLimit: it stands for no limit.
constexpr std::int32_t kMinLimit = 10;
constexpr std::int32_t kMaxLimit = 1'000'000;
// Paired with reminderButtons by index, so the two orders must agree; 0 switches the reminder off.
constexpr std::int32_t kReminderChoices[] = {0, 15, 30, 60};
// Each length is sent to the server as it stands and also completes a text key in AskBreak, so a
// new one needs its "^break_" text as well.
constexpr const char* kCoolOffLengths[] = {"24h", "7d", "6w"};
constexpr const char* kExclusionLengths[] = {"6m", "1y", "5y"};

// Without a language object the key itself is shown, so callers always get something to display.
// The parameters are taken by value because getValue wants a pointer to them, and this copy lives
// until the call returns.
std::string Text(std::string_view key, std::vector<std::string> parameters = {}) {
    i18n::I18N* language = i18n::I18N::instance();
    if (language == nullptr) return std::string(key);
    return parameters.empty() ? language->getValue(key) : language->getValue(key, &parameters);
}

// "2027-01-04T10:00:00" as the player reads it: the date and the time, UTC.
std::string When(const std::string& iso) {
    // The example above becomes "2027-01-04 10:00 UTC": ten characters of date, then five from
    // index 11, dropping the seconds. Shorter input, the empty string included, is returned
    // unchanged, which also keeps substr from throwing on a start past the end.
    if (iso.size() < 16) return iso;
    return iso.substr(0, 10) + " " + iso.substr(11, 5) + " UTC";
}

// "Deposit" with "Week" gives "^limit_deposit_week". There is no error case: a kind other than
// "Deposit" reads as loss, and a period other than "Day" or "Week" reads as month.
std::string PeriodKey(const std::string& kind, const std::string& period) {
    return "^limit_" + std::string(kind == "Deposit" ? "deposit_" : "loss_") +
           (period == "Day" ? "day" : (period == "Week" ? "week" : "month"));
}

// Gives the same layout that When reads. The result is 19 characters and a terminator, well inside
// the buffer, and gmtime_r fills the local tm instead of the C library's shared one.
std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
}

}  // namespace

const engine::FieldTable<PlayLimitsManager>& PlayLimitsManager::Fields() {
    using M = PlayLimitsManager;
    // Built on the first call and shared by later ones. The strings are the names the members are
    // bound by, so renaming a member here means keeping its string in step with whatever uses that
    // name.
    static const engine::FieldTable<M> table = engine::FieldTable<M>()
                                                   .Field("playLimitsPanel", &M::playLimitsPanel)
                                                   .Field("playLimitsBackButton", &M::playLimitsBackButton)
                                                   .Field("depositKindToggle", &M::depositKindToggle)
                                                   .Field("lossKindToggle", &M::lossKindToggle)
                                                   .Field("dayPeriodToggle", &M::dayPeriodToggle)
                                                   .Field("weekPeriodToggle", &M::weekPeriodToggle)
                                                   .Field("monthPeriodToggle", &M::monthPeriodToggle)
                                                   .Field("limitAmountInputField", &M::limitAmountInputField)
                                                   .Field("setLimitButton", &M::setLimitButton)
                                                   .Field("limitsSummaryText", &M::limitsSummaryText)
                                                   .List("reminderButtons", &M::reminderButtons, "reminderButtons")
                                                   .List("coolOffButtons", &M::coolOffButtons, "coolOffButtons")
                                                   .List("exclusionButtons", &M::exclusionButtons, "exclusionButtons")
                                                   .Field("reminderStateText", &M::reminderStateText)
                                                   .Field("breakStateText", &M::breakStateText)
                                                   .Field("playLimitsStatusText", &M::playLimitsStatusText)
                                                   .Field("advisoryLinkButton", &M::advisoryLinkButton)
                                                   .Field("breakConfirmPanel", &M::breakConfirmPanel)
                                                   .Field("breakConfirmText", &M::breakConfirmText)
                                                   .Field("breakConfirmYes", &M::breakConfirmYes)
                                                   .Field("breakConfirmNo", &M::breakConfirmNo)
                                                   .Field("ageDeclarePanel", &M::ageDeclarePanel)
                                                   .Field("ageDeclareCheckBox", &M::ageDeclareCheckBox)
                                                   .Field("ageDeclareButton", &M::ageDeclareButton)
                                                   .Field("ageDeclareCloseButton", &M::ageDeclareCloseButton)
                                                   .Field("ageDeclareStatusText", &M::ageDeclareStatusText)
                                                   .Field("sessionReminderPanel", &M::sessionReminderPanel)
                                                   .Field("sessionReminderText", &M::sessionReminderText)
                                                   .Field("keepPlayingButton", &M::keepPlayingButton)
                                                   .Field("stopPlayingButton", &M::stopPlayingButton);
    return table;
}

void PlayLimitsManager::Start() {
    playLimitsBackButton->onClick += [this] { Slide(playLimitsPanel, false); };
    setLimitButton->onClick += [this] { StartTask(SetLimit()); };
    // Stops at the shorter of the two lists, so a screen with fewer buttons than choices still
    // works and a surplus button gets no handler.
    for (std::size_t i = 0; i < reminderButtons.size() && i < std::size(kReminderChoices); ++i) {
        // Copied into a local and captured by value, because the handler runs long after the loop
        // has ended.
        const std::int32_t minutes = kReminderChoices[i];
        reminderButtons[i]->onClick += [this, minutes] { StartTask(SetReminder(minutes)); };
    }
    for (std::size_t i = 0; i < coolOffButtons.size() && i < std::size(kCoolOffLengths); ++i) {
        const std::string length = kCoolOffLengths[i];
        // A break is not sent from here: AskBreak only notes it and opens the confirmation, and
        // the Yes button sends it.
        coolOffButtons[i]->onClick += [this, length] { AskBreak("CoolOff", length); };
    }
    for (std::size_t i = 0; i < exclusionButtons.size() && i < std::size(kExclusionLengths); ++i) {
        const std::string length = kExclusionLengths[i];
        exclusionButtons[i]->onClick += [this, length] { AskBreak("SelfExclusion", length); };
    }
    breakConfirmYes->onClick += [this] {
        Slide(breakConfirmPanel, false);
        // TakeBreak takes both strings by value, so its coroutine owns copies and a later AskBreak
        // can't change a request already under way.
        StartTask(TakeBreak(pendingKind, pendingLength));
    };
    breakConfirmNo->onClick += [this] { Slide(breakConfirmPanel, false); };
    advisoryLinkButton->onClick += [this] {
        if (!core::Constraints::advisoryURL.empty()) Services().device->OpenURL(core::Constraints::advisoryURL);
    };
    ageDeclareButton->onClick += [this] {
        // Only the player can say it: the box is never ticked for them.
        if (!ageDeclareCheckBox->IsOn()) return AgeStatus(Text("^age_tick_first"), true);
        StartTask(DeclareAge());
    };
    ageDeclareCloseButton->onClick += [this] { Slide(ageDeclarePanel, false); };
    keepPlayingButton->onClick += [this] { Slide(sessionReminderPanel, false); };
    stopPlayingButton->onClick += [this] {
        Slide(sessionReminderPanel, false);
        Services().prefs->SetInt(core::PrefKeys::IsReplay, 0);
        Services().device->Quit();
    };
    // The handler captures this, so the connection is held in a member and goes when the object
    // does; a refusal raised later must not reach a destroyed screen.
    refusals = engine::ScopedConnection(api::PlayRefusal::onRefused += [this] { ShowRefusal(); });
}

// Only the waiting task ends here. The static session start stays, and the next instance's
// StartSession picks up the same clock.
void PlayLimitsManager::OnDestroy() { reminderTask.Stop(); }

void PlayLimitsManager::Slide(engine::GameObject* panel, bool in) {
    // The slide's positions come from data, so without it, or without the panel, nothing moves.
    if (panel != nullptr && data != nullptr) engine::ActivePanel(*panel, in, core::QuickUtil::Positions(*data));
}

// Gives 0 when the stored id is empty, doesn't begin with a number or is too large, since
// from_chars then leaves the value untouched. Remind takes 0 to mean that there is no player to
// ask about.
std::int32_t PlayLimitsManager::UserId() const {
    const std::string id = Services().prefs->GetString(core::PrefKeys::userId);
    std::int32_t value = 0;
    std::from_chars(id.data(), id.data() + id.size(), value);
    return value;
}

// These exact words go to the server, choose the text keys and select the index in SetLimit, so
// all three must change together. Loss is the answer whenever the deposit toggle is missing or
// off.
std::string PlayLimitsManager::SelectedKind() const {
    return depositKindToggle != nullptr && depositKindToggle->IsOn() ? "Deposit" : "Loss";
}

// Day is the fallback when neither of the other toggles is present and on.
std::string PlayLimitsManager::SelectedPeriod() const {
    if (weekPeriodToggle != nullptr && weekPeriodToggle->IsOn()) return "Week";
    if (monthPeriodToggle != nullptr && monthPeriodToggle->IsOn()) return "Month";
    return "Day";
}

void PlayLimitsManager::Status(const std::string& text, bool bad) {
    playLimitsStatusText->text = text;
    playLimitsStatusText->color = bad ? engine::Color{0.93f, 0.36f, 0.36f, 1} : engine::Color{0.45f, 0.85f, 0.55f, 1};
}

void PlayLimitsManager::Open() {
    // Cleared before the load starts, so that a failure reported by Load is not wiped out.
    Status("", false);
    Slide(playLimitsPanel, true);
    StartTask(Load());
}

void PlayLimitsManager::ShowRefusal() {
    const std::string& s = api::PlayRefusal::status;
    // A missing declaration has its own panel and returns early, leaving the limits panel closed
    // and unloaded.
    if (s == "AgeNotDeclared") {
        // The panel may still be in the state a former declaration left: DeclareAge hides the
        // button on success, so it is brought back here, with the tick removed.
        ageDeclareCheckBox->SetIsOn(false);
        ageDeclareButton->gameObject->SetActive(true);
        AgeStatus("", false);
        Slide(ageDeclarePanel, true);
        return;
    }
    std::string text;
    if (s == "CoolingOff" || s == "SelfExcluded") {
        text = Text(s == "CoolingOff" ? "^refused_cool_off" : "^refused_excluded", {When(api::PlayRefusal::until)});
    } else {
        // A status not matched above is worded as a limit, and as a loss limit unless it is
        // exactly "DepositLimit".
        const std::string kind = s == "DepositLimit" ? "Deposit" : "Loss";
        text = Text("^refused_limit",
                    {Text(PeriodKey(kind, api::PlayRefusal::period)), std::to_string(api::PlayRefusal::amount),
                     std::to_string(api::PlayRefusal::used), When(api::PlayRefusal::until)});
    }
    Slide(playLimitsPanel, true);
    // Load writes the status line only when it fails, so the refusal's text stays under the
    // freshly loaded limits.
    StartTask(Load());
    Status(text, true);
}

void PlayLimitsManager::StartSession() {
    // The engine time and the UTC text are taken together: the first measures the time played, the
    // second tells the server from when to count the net result.
    if (!sessionStart) {
        sessionStart = engine::Time::time;
        sessionStartIso = UtcNow();
        // The day commitments are kept as soon as they are seen, before their days' proofs.
        StartTask(RememberCommitments(), "day commitments");
    }
    // Runs on later arrivals too, since a reloaded screen has no task of its own. Stopping the old
    // one first keeps a single reminder loop per instance.
    reminderTask.Stop();
    reminderTask = StartTask(Remind(), "session reminder");
}

// Reads 0 until StartSession has run.
double PlayLimitsManager::SessionSeconds() const { return sessionStart ? engine::Time::time - *sessionStart : 0.0; }

engine::Task PlayLimitsManager::RememberCommitments() { co_await api::call::RememberCommitments(); }

engine::Task PlayLimitsManager::Load() {
    auto busy = core::LoadingOverlay::Hold();
    const std::int32_t user = UserId();
    // No session start is sent, as only the limits are wanted here; ShowReminder sends one to
    // learn the session's net result.
    auto outcome = co_await api::call::GetPlayLimits(user, std::nullopt);
    if (!outcome) {
        Status(Text("^limits_unavailable"), true);
        co_return;
    }
    Show(*outcome);
}

void PlayLimitsManager::Show(const api::call::PlayLimits& next) {
    // The whole copy is replaced, so the reminder period and the amounts SetLimit compares against
    // come from the latest reply.
    limits = next;
    std::string summary;
    for (const auto& l : limits.limits) {
        // Entries without a kind are unfilled and get no line.
        if (l.kind.empty()) continue;
        std::string line = Text(PeriodKey(l.kind, l.period)) + ": ";
        line += l.amount > 0 ? Text("^limit_value", {std::to_string(l.amount), std::to_string(l.used)})
                             : Text("^limit_none");
        // A change that waits for its day is added to the same line. A pending amount of 0 means
        // that the limit will be removed and has its own wording.
        if (l.pendingAmount) {
            line += " " + Text(*l.pendingAmount > 0 ? "^limit_pending" : "^limit_pending_none",
                               {std::to_string(*l.pendingAmount), When(l.pendingFrom)});
        }
        summary += (summary.empty() ? "" : "\n") + line;
    }
    limitsSummaryText->text = summary;
    reminderStateText->text = limits.reminderMinutes > 0
                                  ? Text("^reminder_every", {std::to_string(limits.reminderMinutes)})
                                  : Text("^reminder_off");
    // An exclusion is shown ahead of a cool-off when both are set.
    if (!limits.excludedUntil.empty())
        breakStateText->text = Text("^excluded_until", {When(limits.excludedUntil)});
    else if (!limits.coolOffUntil.empty())
        breakStateText->text = Text("^cool_off_until", {When(limits.coolOffUntil)});
    else
        breakStateText->text = Text("^no_break");
}

engine::Task PlayLimitsManager::SetLimit() {
    const std::string typed = limitAmountInputField->Text();
    // The whole text must be a number: "50x" fails because reading stops before the end, and
    // "99999999999" because it doesn't fit. "5" is read but is under the minimum, while "0"
    // passes.
    std::int32_t amount = -1;
    const auto read = std::from_chars(typed.data(), typed.data() + typed.size(), amount);
    // The server holds the same range; saying it here names it in the player's language.
    if (typed.empty() || read.ec != std::errc() || read.ptr != typed.data() + typed.size() ||
        (amount != 0 && (amount < kMinLimit || amount > kMaxLimit))) {
        Status(Text("^limit_range", {std::to_string(kMinLimit), std::to_string(kMaxLimit)}), true);
        co_return;
    }
    auto busy = core::LoadingOverlay::Hold();
    const std::int32_t user = UserId();
    // Read before the call is awaited, so the toggles can move meanwhile without changing what is
    // sent or compared.
    const std::string kind = SelectedKind(), period = SelectedPeriod();
    // Taken before Show overwrites the limits. The list is expected to hold deposit day, week,
    // month and then loss day, week, month: a weekly loss limit is 3 + 1, index 4.
    const std::int32_t current =
        limits.limits[(kind == "Deposit" ? 0u : 3u) + (period == "Day" ? 0u : (period == "Week" ? 1u : 2u))].amount;
    auto outcome = co_await api::call::SetPlayLimit(user, kind, period, amount);
    if (!outcome) {
        Status(Text("^limits_unavailable"), true);
        co_return;
    }
    Show(*outcome);
    // Chooses only the message. With 500 in force, 300 is reported as set now, while 800 or 0 is
    // reported as set later; with no limit in force, a first limit of 500 is set now.
    const bool atOnce = amount != 0 && (current == 0 || amount <= current);
    Status(Text(atOnce ? "^limit_set_now" : "^limit_set_later"), false);
}

engine::Task PlayLimitsManager::SetReminder(std::int32_t minutes) {
    auto busy = core::LoadingOverlay::Hold();
    const std::int32_t user = UserId();
    auto outcome = co_await api::call::SetPlayReminder(user, minutes);
    if (!outcome) {
        Status(Text("^limits_unavailable"), true);
        co_return;
    }
    Show(*outcome);
    Status(Text("^reminder_saved"), false);
    // The running task may be asleep until the end of the old period, or may have ended because
    // reminders were off. Starting it anew makes the new period count at once.
    if (sessionStart) {
        reminderTask.Stop();
        reminderTask = StartTask(Remind(), "session reminder");
    }
}

void PlayLimitsManager::AskBreak(std::string kind, std::string length) {
    pendingKind = std::move(kind);
    pendingLength = std::move(length);
    // "CoolOff" with "7d" puts the text of "^break_7d" into "^cool_off_confirm".
    breakConfirmText->text =
        Text(pendingKind == "CoolOff" ? "^cool_off_confirm" : "^exclusion_confirm", {Text("^break_" + pendingLength)});
    Slide(breakConfirmPanel, true);
}

// Same colours as Status, but on the declaration's own panel, which can be open without the limits
// panel.
void PlayLimitsManager::AgeStatus(const std::string& text, bool bad) {
    ageDeclareStatusText->text = text;
    ageDeclareStatusText->color = bad ? engine::Color{0.93f, 0.36f, 0.36f, 1} : engine::Color{0.45f, 0.85f, 0.55f, 1};
}

engine::Task PlayLimitsManager::DeclareAge() {
    auto busy = core::LoadingOverlay::Hold();
    auto outcome = co_await api::call::DeclareAge(UserId());
    if (!outcome) {
        AgeStatus(Text("^age_declare_failed"), true);
        co_return;
    }
    // Kept on the server with its time; the stake can be tried again.
    ageDeclareButton->gameObject->SetActive(false);
    // The panel stays open to show this; the player closes it.
    AgeStatus(Text("^age_declared"), false);
}

engine::Task PlayLimitsManager::TakeBreak(std::string kind, std::string length) {
    auto busy = core::LoadingOverlay::Hold();
    const std::int32_t user = UserId();
    auto outcome = co_await api::call::TakePlayBreak(user, kind, length);
    // Tested ahead of the general failure so that this refusal keeps its own message.
    if (outcome.Refused() && outcome.status == std::string("BreakInForce")) {
        Status(Text("^break_in_force"), true);
        co_return;
    }
    if (!outcome) {
        Status(Text("^limits_unavailable"), true);
        co_return;
    }
    Show(*outcome);
    Status(Text("^break_taken"), false);
}

// Reminds at each whole reminder period of the session; the period is read again after each
// reminder, so a change counts from then.
engine::Task PlayLimitsManager::Remind() {
    // A new instance begins with no limits loaded, so the period is fetched before the loop. If
    // that fails or the period is 0, the task ends, and SetReminder or StartSession starts
    // another.
    if (limits.reminderMinutes == 0 && UserId() != 0) {
        auto outcome = co_await api::call::GetPlayLimits(UserId(), std::nullopt);
        if (outcome) limits = *outcome;
    }
    while (limits.reminderMinutes > 0 && sessionStart) {
        const double period = limits.reminderMinutes * 60.0;
        const double elapsed = engine::Time::time - *sessionStart;
        // Reminders fall on multiples counted from the session's start, not from the last
        // reminder. With 30 minutes, a period of 1800 s, and 2000 s elapsed, floor gives 1 and the
        // next is at 3600 s, a wait of 1600 s. At exactly 1800 s it is also 3600 s, so the wait is
        // never zero.
        const double next = *sessionStart + (std::floor(elapsed / period) + 1) * period;
        co_await engine::Wait(next - engine::Time::time);
        co_await ShowReminder();
    }
}

engine::Task PlayLimitsManager::ShowReminder() {
    auto outcome = co_await api::call::GetPlayLimits(UserId(), sessionStartIso);
    const std::int32_t net = outcome && outcome->sessionNet ? *outcome->sessionNet : 0;
    // Only the period is taken over, which is what the loop in Remind tests next; when the call
    // fails the old period carries on.
    if (outcome) limits.reminderMinutes = outcome->reminderMinutes;
    // Rounded to the nearest minute, so 1790 s reads as 30 and not 29.
    const int minutes = static_cast<int>(std::lround(SessionSeconds() / 60.0));
    // The loss text gets the amount without its sign: a net of -250 is passed as 250. Zero takes
    // the gain text.
    const std::string result =
        net >= 0 ? Text("^session_net_gain", {std::to_string(net)}) : Text("^session_net_loss", {std::to_string(-net)});
    sessionReminderText->text = Text("^session_reminder", {std::to_string(minutes), result});
    Slide(sessionReminderPanel, true);
}
