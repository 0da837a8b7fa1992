#pragma once

#include "core/Theme.h"

namespace frontend {

using core::Hex;
using core::Rgba;
using core::Theme;

// The theme in use. Fixed at build time: a second theme is a second definition in core/Theme.h.
const Theme& CurrentTheme();

}  // namespace frontend
