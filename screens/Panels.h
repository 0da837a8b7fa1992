#pragma once

#include "core/QuickData.h"
#include "engine/GameObject.h"

// The shell's panels of the main screen, each built under the screen's canvas in drawing order.
namespace screens {

// Length of the one-time password the game server sends.
inline constexpr int kOtpLength = 6;

void BuildSplash(engine::GameObject* canvas);
void BuildSignIn(engine::GameObject* canvas, const core::QuickData& data);
void BuildOtp(engine::GameObject* canvas, const core::QuickData& data);
void BuildUserDetails(engine::GameObject* canvas, const core::QuickData& data);
void BuildHome(engine::GameObject* canvas, const core::QuickData& data);
// Answers the game list whose children 0 and 1 are the number-draw and duel areas.
engine::GameObject* BuildGameArea(engine::GameObject* canvas, const core::QuickData& data);
void BuildAccount(engine::GameObject* canvas, const core::QuickData& data);
void BuildBonusAndQuit(engine::GameObject* canvas, const core::QuickData& data);
void BuildServerTrouble(engine::GameObject* canvas);
void BuildServerSetup(engine::GameObject* canvas);
void BuildLoading(engine::GameObject* canvas);
void BuildErrorPopup(engine::GameObject* canvas);

}  // namespace screens
