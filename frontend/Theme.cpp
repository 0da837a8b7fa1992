#include "frontend/Theme.h"

namespace frontend {

const Theme& CurrentTheme() {
    static const Theme theme{};
    return theme;
}

}  // namespace frontend
