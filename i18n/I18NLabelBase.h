#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/services/Log.h"
#include "engine/ui/Label.h"
#include "i18n/I18N.h"

namespace i18n {

// A plain label's horizontal alignment applied to its recorded anchor: a left or
// right anchor moves to the left or right of the same row; centre, and any
// centred anchor, stay as they are.
inline engine::TextAlignment WithHorizontalAlignment(engine::TextAlignment anchor, HorizontalAlignment h) {
    using A = engine::TextAlignment;
    if (h == HorizontalAlignment::Center) {
        return anchor;
    }
    const bool left = h == HorizontalAlignment::Left;
    switch (anchor) {
        case A::TopLeft:
        case A::TopRight:
            return left ? A::TopLeft : A::TopRight;
        case A::Left:
        case A::Right:
            return left ? A::Left : A::Right;
        case A::BottomLeft:
        case A::BottomRight:
            return left ? A::BottomLeft : A::BottomRight;
        default:
            return anchor;
    }
}

template <class FontSet>
struct FontSetTraits;

template <>
struct FontSetTraits<I18NRichTextFonts> {
    static I18N::RichFontChange& Event() { return I18N::OnRichFontChanged; }
    static const I18NRichTextFonts* Current(const I18N& manager) { return manager.customRichFont(); }
    static engine::TextAlignment Alignment(const I18NRichTextFonts& f, engine::TextAlignment) { return f.alignment; }
};

template <>
struct FontSetTraits<I18NFonts> {
    static I18N::FontChange& Event() { return I18N::OnFontChanged; }
    static const I18NFonts* Current(const I18N& manager) { return manager.customFont(); }
    static engine::TextAlignment Alignment(const I18NFonts& f, engine::TextAlignment recorded) {
        return WithHorizontalAlignment(recorded, f.alignment);
    }
};

// What the localised labels share: the key read from the label's own text, the
// recorded look, and the subscriptions, made on the first enable and kept while
// the label is hidden (so a hidden label is retranslated too) until it is destroyed.
// FontSet is I18NRichTextFonts for rich-text labels, I18NFonts for plain ones.
template <class FontSet>
class I18NLabelBase : public engine::Behaviour {
public:
    I18NLabelBase() = default;
    // A template copy keeps the settings and starts uninitialised and unsubscribed.
    I18NLabelBase(const I18NLabelBase& o)
        : engine::Behaviour(o),
          _dontOverwrite(o._dontOverwrite),
          _dontOverwriteEN(o._dontOverwriteEN),
          _params(o._params) {}

    // Settings.
    bool _dontOverwrite = false;    // never change the font or its attributes
    bool _dontOverwriteEN = false;  // in English keep the label's own font (rich-text labels only)
    std::vector<std::string> _params;

    // With invalidateKey the key is read again from the label's current text: write the
    // new key (with its "^") as the text, then call this.
    void updateTranslation(bool invalidateKey) {
        if (invalidateKey) {
            _isValidKey = false;
        }
        _updateTranslation();
    }

    void OnEnable() override {
        if (!_initialized) {
            _init();
        }
        _updateTranslation();
    }

    void OnDestroy() override {
        if (_initialized) {
            languageConnection.Disconnect();
            fontConnection.Disconnect();
        }
    }

    const std::string& Key() const { return _key; }
    bool Initialized() const { return _initialized; }
    bool IsValidKey() const { return _isValidKey; }

protected:
    using Traits = FontSetTraits<FontSet>;

    void _init() {
        _text = gameObject != nullptr ? gameObject->GetComponent<engine::Label>() : nullptr;
        if (_text != nullptr) {
            _defaultFont = _text->font;
            _defaultLineSpacing = _text->lineSpacing;
            _defaultFontSize = static_cast<int>(_text->fontSize);
            _defaultAlignment = _text->alignment;
            _key = _text->text;
        }
        _initialized = true;

        I18N* manager = I18N::instance();
        if (manager != nullptr && manager->useCustomFonts()) {
            _changeFont(Traits::Current(*manager));
        }
        languageConnection = I18N::OnLanguageChanged += [this](LanguageCode lang) { _onLanguageChanged(lang); };
        fontConnection = Traits::Event() += [this](const FontSet* font) { _onFontChanged(font); };

        if (_key.rfind('^', 0) != 0) {
            Services().log->Warning(Name() + ": Translation key was not found! Found " + _key);
            _isValidKey = false;
        } else {
            _isValidKey = true;
        }
        if (_text == nullptr) {
            Services().log->Warning(Name() + ": Text component was not found!");
        }
    }

    void _updateTranslation() {
        if (_text == nullptr) {
            return;
        }
        if (!_isValidKey) {
            _key = _text->text;
            _isValidKey = _key.rfind('^', 0) == 0;
        }
        if (I18N* manager = I18N::instance()) {
            _text->text = manager->getValue(_key, &_params);
        }
    }

    void _onLanguageChanged(LanguageCode) { _updateTranslation(); }
    void _onFontChanged(const FontSet* font) { _changeFont(font); }

    // Without a font set: the recorded look, edges untouched.
    virtual void _changeFont(const FontSet* f) {
        if (_dontOverwrite || _text == nullptr) {
            return;
        }
        if (f == nullptr) {
            RestoreLook();
            return;
        }
        ApplyFontSet(*f);
    }

    void RestoreLook() {
        _text->font = _defaultFont;
        _text->lineSpacing = _defaultLineSpacing;
        _text->fontSize = static_cast<float>(_defaultFontSize);
        _text->alignment = _defaultAlignment;
    }

    // Attributes whose custom flag is off keep what they have, so they are not reset
    // when one font set follows another.
    void ApplyFontSet(const FontSet& f) {
        _text->font = f.font.empty() ? _defaultFont : f.font;
        if (f.customLineSpacing) {
            _text->lineSpacing = f.lineSpacing;
        }
        if (f.customFontSizeOffset) {
            _text->fontSize = static_cast<float>(FontSizeWithOffset(_defaultFontSize, f.fontSizeOffsetPercent));
        }
        if (f.customAlignment) {
            _text->alignment = Traits::Alignment(f, _defaultAlignment);
        }
    }

    std::string Name() const { return gameObject != nullptr ? gameObject->Path() : std::string("(detached)"); }

    std::string _key;
    engine::Label* _text = nullptr;
    bool _initialized = false;
    bool _isValidKey = false;
    std::string _defaultFont;
    float _defaultLineSpacing = 0;
    int _defaultFontSize = 0;
    engine::TextAlignment _defaultAlignment = engine::TextAlignment::Center;
    engine::ScopedConnection languageConnection;
    engine::ScopedConnection fontConnection;
};

}  // namespace i18n
