#pragma once

#include "i18n/I18NFonts.h"
#include "i18n/I18NLabelBase.h"

namespace i18n {

// A localised plain label: the plain-label font sets, whose alignment is only
// horizontal and is applied to the label's recorded anchor.
class I18NText : public I18NLabelBase<I18NFonts> {
public:
    I18NText() = default;
    I18NText(const I18NText&) = default;
    VANDREL_CLONEABLE(I18NText)
};

}  // namespace i18n
