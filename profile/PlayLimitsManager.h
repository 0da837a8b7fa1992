#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/PlayCalls.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

namespace core {
struct QuickData;
}  // namespace core

// "Play responsibly": the limits, the session reminder and the breaks a player sets on rupee
// play, all kept and enforced by the server. It also keeps the session's clock: every
// reminder period it shows the time played and the session's net result and asks whether to go on.
class PlayLimitsManager : public engine::Behaviour {
public:
    core::QuickData* data = nullptr;

    engine::GameObject* playLimitsPanel = nullptr;
    engine::Button* playLimitsBackButton = nullptr;
    engine::Toggle* depositKindToggle = nullptr;
    engine::Toggle* lossKindToggle = nullptr;
    engine::Toggle* dayPeriodToggle = nullptr;
    engine::Toggle* weekPeriodToggle = nullptr;
    engine::Toggle* monthPeriodToggle = nullptr;
    engine::InputField* limitAmountInputField = nullptr;
    engine::Button* setLimitButton = nullptr;
    engine::Label* limitsSummaryText = nullptr;
    std::vector<engine::Button*> reminderButtons;   // off, 15, 30, 60 minutes
    std::vector<engine::Button*> coolOffButtons;    // 24 hours, 7 days, 6 weeks
    std::vector<engine::Button*> exclusionButtons;  // 6 months, 1 year, 5 years
    engine::Label* reminderStateText = nullptr;
    engine::Label* breakStateText = nullptr;
    engine::Label* playLimitsStatusText = nullptr;
    engine::Button* advisoryLinkButton = nullptr;

    engine::GameObject* breakConfirmPanel = nullptr;
    engine::Label* breakConfirmText = nullptr;
    engine::Button* breakConfirmYes = nullptr;
    engine::Button* breakConfirmNo = nullptr;

    // Rupee play refused for want of the 18+ declaration: the same box as sign-up's, sent here.
    engine::GameObject* ageDeclarePanel = nullptr;
    engine::Toggle* ageDeclareCheckBox = nullptr;
    engine::Button* ageDeclareButton = nullptr;
    engine::Button* ageDeclareCloseButton = nullptr;
    engine::Label* ageDeclareStatusText = nullptr;

    engine::GameObject* sessionReminderPanel = nullptr;
    engine::Label* sessionReminderText = nullptr;
    engine::Button* keepPlayingButton = nullptr;
    engine::Button* stopPlayingButton = nullptr;

    static const engine::FieldTable<PlayLimitsManager>& Fields();

    void Start() override;
    void OnDestroy() override;

    // The home's "Play responsibly": the panel, filled from the server.
    void Open();
    // A stake the server refused for a limit or a break: the panel, saying which and until when;
    // for want of the 18+ declaration, the declaration's panel.
    void ShowRefusal();
    // The session's clock starts at the first arrival home of a run; later arrivals keep it.
    void StartSession();
    bool SessionRunning() const { return sessionStart.has_value(); }
    // Seconds of the session so far, and what the reminder period is.
    double SessionSeconds() const;
    std::int32_t ReminderMinutes() const { return limits.reminderMinutes; }
    const api::call::PlayLimits& Limits() const { return limits; }

private:
    engine::Task Load();
    engine::Task RememberCommitments();
    engine::Task SetLimit();
    engine::Task SetReminder(std::int32_t minutes);
    engine::Task TakeBreak(std::string kind, std::string length);
    engine::Task DeclareAge();
    void AgeStatus(const std::string& text, bool bad);
    engine::Task Remind();
    engine::Task ShowReminder();
    void AskBreak(std::string kind, std::string length);
    void Show(const api::call::PlayLimits& next);
    void Status(const std::string& text, bool bad);
    std::string SelectedKind() const;
    std::string SelectedPeriod() const;
    std::int32_t UserId() const;
    void Slide(engine::GameObject* panel, bool in);

    api::call::PlayLimits limits;
    // The session outlives the reloads of the main screen (Home, Replay): one per run of the app.
    static inline std::optional<double> sessionStart;  // engine time of the session's start
    static inline std::string sessionStartIso;         // the same, as the server's clock reads it
    std::string pendingKind, pendingLength;
    engine::TaskHandle reminderTask;
    engine::ScopedConnection refusals;
};
