#pragma once

#include <string>

#include "core/QuickData.h"
#include "engine/RectTransform.h"
#include "i18n/I18NLabelBase.h"
#include "i18n/I18NRichTextFonts.h"

namespace i18n {

// The localised rich-text label of the screens: translates, swaps font sets and,
// while Hindi is shown, moves its edges inwards by the Hindi offsets.
class I18NRichText : public I18NLabelBase<I18NRichTextFonts> {
public:
    I18NRichText() = default;
    I18NRichText(const I18NRichText& o) : I18NLabelBase(o), data(o.data) {}
    VANDREL_CLONEABLE(I18NRichText)

    // Where the Hindi offsets come from; the running QuickUtil's record when not set.
    core::QuickData* data = nullptr;

    // The four insets := the recorded ones plus these amounts.
    void UpdateRect(float left, float right, float top, float bottom);

    void OnEnable() override;

protected:
    void _changeFont(const I18NRichTextFonts* f) override;
    void UpdateRectOnLanguage(const I18NRichTextFonts& f);

    engine::RectTransform* _thisRect = nullptr;
    float _defaultLeft = 0;
    float _defaultRight = 0;
    float _defaultTop = 0;
    float _defaultBottom = 0;
    std::string _individualFont;
};

}  // namespace i18n
