#pragma once

#include "core/QuickData.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"

// The number-draw game area's content, built under the area object in drawing order.
namespace screens::numberdraw {

inline constexpr int kBlackNumbers = 68;
inline constexpr int kRedNumbers = 25;

void BuildTopBar(engine::GameObject* area);
void BuildDraw(engine::GameObject* area);
void BuildBoard(engine::GameObject* area);
void BuildSettingsPanel(engine::GameObject* area, const core::QuickData& data);
void BuildEndPanel(engine::GameObject* area, const core::QuickData& data);
void BuildInfoPanels(engine::GameObject* area, const core::QuickData& data);
// Above everything of the area: the debit and Blind-submit retry prompt.
void BuildRetryPanel(engine::GameObject* area, const core::QuickData& data);
// The flying die copied for each number of the reveal.
engine::GameObject* BuildDieTemplate(engine::Screen& screen);

}  // namespace screens::numberdraw
