#pragma once

#include "i18n/I18NLabelBase.h"
#include "i18n/I18NRichTextFonts.h"

namespace i18n {

// A localised rich-text label that swaps font sets but never moves its edges.
// It carries _dontOverwriteEN but does not use it.
class I18NRichTextDefault : public I18NLabelBase<I18NRichTextFonts> {
public:
    I18NRichTextDefault() = default;
    I18NRichTextDefault(const I18NRichTextDefault&) = default;
    VANDREL_CLONEABLE(I18NRichTextDefault)
};

}  // namespace i18n
