/*
 * Turns the shared theme's palette and type sizes into engine colours and plain floats, so that
 * the screens depend on these short names and not on the theme's layout. The values are fixed at
 * compile time: a change in the core theme takes effect on rebuilding.
 */
#pragma once

#include "core/Theme.h"
#include "engine/Math.h"

// The main screen's names for the game's theme (core/Theme.h), as the widgets take them.
namespace screens::theme {

// A reference and not a copy; it only shortens the lines below.
inline constexpr const core::Theme::Palette& kPalette = core::kTheme.color;

inline constexpr engine::Color kPage = core::ToColor(kPalette.background);
inline constexpr engine::Color kSplash = core::ToColor(kPalette.splash);
inline constexpr engine::Color kCard = core::ToColor(kPalette.surface);
inline constexpr engine::Color kCardRaised = core::ToColor(kPalette.surfaceRaised);
inline constexpr engine::Color kField = core::ToColor(kPalette.paper);
// Takes the same palette entry as kTextDark, so changing textOnPaper moves both.
inline constexpr engine::Color kFieldText = core::ToColor(kPalette.textOnPaper);
inline constexpr engine::Color kPlaceholder = core::ToColor(kPalette.placeholder);
inline constexpr engine::Color kGold = core::ToColor(kPalette.primary);
inline constexpr engine::Color kRed = core::ToColor(kPalette.danger);
inline constexpr engine::Color kGreen = core::ToColor(kPalette.success);
inline constexpr engine::Color kText = core::ToColor(kPalette.textPrimary);
inline constexpr engine::Color kTextDark = core::ToColor(kPalette.textOnPaper);
inline constexpr engine::Color kMuted = core::ToColor(kPalette.textSecondary);
inline constexpr engine::Color kDim = core::ToColor(kPalette.dim);
inline constexpr engine::Color kToast = core::ToColor(kPalette.toast);
inline constexpr engine::Color kNoticeToast = core::ToColor(kPalette.noticeToast);
inline constexpr engine::Color kMarker = core::ToColor(kPalette.marker);
// The one colour here that is not from the palette: with alpha 0 it paints nothing visible,
// whatever the theme.
inline constexpr engine::Color kTransparent{0.0f, 0.0f, 0.0f, 0.0f};

inline constexpr float kTitleFont = core::kTheme.type.title;
inline constexpr float kHeadingFont = core::kTheme.type.heading;
inline constexpr float kBodyFont = core::kTheme.type.body;
inline constexpr float kSmallFont = core::kTheme.type.small;
inline constexpr float kButtonFont = core::kTheme.type.button;
inline constexpr float kInputFont = core::kTheme.type.input;

}  // namespace screens::theme
