#pragma once

#include "i18n/I18NText.h"

namespace i18n {

// Text placed in the world rather than on the canvas. Our screens draw both with
// the same label, so it behaves exactly as I18NText.
class I18NWorldText : public I18NText {
public:
    I18NWorldText() = default;
    I18NWorldText(const I18NWorldText&) = default;
    VANDREL_CLONEABLE(I18NWorldText)
};

}  // namespace i18n
