/*
 * Returns a reference to the shared core::kTheme, never a copy.
 */
#include "frontend/Theme.h"

namespace frontend {

const Theme& CurrentTheme() { return core::kTheme; }

}  // namespace frontend
