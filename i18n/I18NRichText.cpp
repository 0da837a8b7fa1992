/*
 * Applies font sets to rich-text labels and shifts their edges for Hindi. OnEnable records the
 * label's font and four insets, then lets the base class subscribe and translate. A font change
 * arrives in _changeFont, which adjusts the edges first and the look afterwards.
 */
#include "i18n/I18NRichText.h"

#include "core/LayoutRectExtensions.h"
#include "core/QuickUtil.h"

namespace i18n {

using core::LayoutRectExtensions;

void I18NRichText::OnEnable() {
    // Re-recorded on every enable: the screens may have moved the label meanwhile.
    const auto* label = gameObject->GetComponent<engine::Label>();
    _individualFont = label != nullptr ? label->font : std::string();
    _thisRect = &gameObject->rect;
    _defaultLeft = LayoutRectExtensions::GetLeft(*_thisRect);
    _defaultRight = LayoutRectExtensions::GetRight(*_thisRect);
    _defaultTop = LayoutRectExtensions::GetTop(*_thisRect);
    _defaultBottom = LayoutRectExtensions::GetBottom(*_thisRect);
    // Comes last, because the first base OnEnable may call _changeFont at once, and that needs
    // _thisRect and the recorded insets.
    I18NLabelBase::OnEnable();
}

// Amounts are added to the recorded insets, not the present ones: a recorded left of 10 and an
// amount of 4 give 14, however often this is called. Zeros bring back the recorded edges.
void I18NRichText::UpdateRect(float left, float right, float top, float bottom) {
    if (_thisRect == nullptr) {
        return;
    }
    LayoutRectExtensions::SetLeft(*_thisRect, _defaultLeft + left);
    LayoutRectExtensions::SetRight(*_thisRect, _defaultRight + right);
    LayoutRectExtensions::SetTop(*_thisRect, _defaultTop + top);
    LayoutRectExtensions::SetBottom(*_thisRect, _defaultBottom + bottom);
}

void I18NRichText::UpdateRectOnLanguage(const I18NRichTextFonts& f) {
    switch (f.lang) {
        case LanguageCode::HI: {
            const core::QuickData* offsets = data;
            if (offsets == nullptr && core::QuickUtil::util != nullptr) {
                offsets = core::QuickUtil::util->data;
            }
            if (offsets != nullptr) {
                UpdateRect(offsets->hindiOffset[0], offsets->hindiOffset[1], offsets->hindiOffset[2],
                           offsets->hindiOffset[3]);
            } else {
                UpdateRect(0, 0, 0, 0);
            }
            break;
        }
        case LanguageCode::DE:
        case LanguageCode::FR:
        case LanguageCode::ES:
        case LanguageCode::JP:
        case LanguageCode::KO:
        case LanguageCode::PL:
            break;
        default:
            UpdateRect(0, 0, 0, 0);
            break;
    }
}

void I18NRichText::_changeFont(const I18NRichTextFonts* f) {
    if (_dontOverwrite || _text == nullptr) {
        return;
    }
    if (f == nullptr) {
        RestoreLook();  // the edges stay where they are
        return;
    }
    // Runs before the English exit below, so a change from Hindi to English still returns the
    // edges to the recorded insets.
    UpdateRectOnLanguage(*f);
    // Only the font is set in this case; ApplyFontSet is skipped, so the spacing, size and
    // alignment of the English set are not applied.
    if (f->lang == LanguageCode::EN && _dontOverwriteEN) {
        _text->font = _individualFont.empty() ? _defaultFont : _individualFont;
        return;
    }
    ApplyFontSet(*f);
}

}  // namespace i18n
