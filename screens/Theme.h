#pragma once

#include "engine/Math.h"

// Colours and type sizes of the main screen: a deep indigo night with gold and red accents.
namespace screens::theme {

inline constexpr engine::Color kPage{0.09f, 0.07f, 0.20f, 1.0f};
inline constexpr engine::Color kSplash{0.06f, 0.05f, 0.15f, 1.0f};
inline constexpr engine::Color kCard{0.17f, 0.14f, 0.34f, 1.0f};
inline constexpr engine::Color kCardRaised{0.23f, 0.19f, 0.44f, 1.0f};
inline constexpr engine::Color kField{0.97f, 0.96f, 1.0f, 1.0f};
inline constexpr engine::Color kFieldText{0.10f, 0.08f, 0.20f, 1.0f};
inline constexpr engine::Color kPlaceholder{0.52f, 0.50f, 0.62f, 1.0f};
inline constexpr engine::Color kGold{1.0f, 0.77f, 0.20f, 1.0f};
inline constexpr engine::Color kRed{0.87f, 0.20f, 0.28f, 1.0f};
inline constexpr engine::Color kGreen{0.22f, 0.70f, 0.42f, 1.0f};
inline constexpr engine::Color kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color kTextDark{0.10f, 0.08f, 0.20f, 1.0f};
inline constexpr engine::Color kMuted{0.76f, 0.74f, 0.88f, 1.0f};
inline constexpr engine::Color kDim{0.0f, 0.0f, 0.0f, 0.62f};
inline constexpr engine::Color kToast{0.62f, 0.10f, 0.18f, 0.96f};
inline constexpr engine::Color kMarker{1.0f, 0.77f, 0.20f, 0.22f};
inline constexpr engine::Color kTransparent{0.0f, 0.0f, 0.0f, 0.0f};

inline constexpr float kTitleFont = 84;
inline constexpr float kHeadingFont = 60;
inline constexpr float kBodyFont = 42;
inline constexpr float kSmallFont = 34;
inline constexpr float kButtonFont = 46;
inline constexpr float kInputFont = 48;

}  // namespace screens::theme
