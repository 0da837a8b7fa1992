#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "i18n/I18N.h"

namespace i18n {

// Per-language alternatives for one property of a widget on the same object:
// the first entry for the current language, else the value the widget was
// authored with (recorded on the first enable). Nothing changes while the list
// is empty. Entry has `language`; the property is reached through Get and Set.
template <class Widget, class Entry, class Value>
class I18NSwitchBase : public engine::Behaviour {
public:
    I18NSwitchBase() = default;
    I18NSwitchBase(const I18NSwitchBase& o) : engine::Behaviour(o) {}

    void OnEnable() override {
        if (!initialized) {
            widget = gameObject->GetComponent<Widget>();
            if (widget != nullptr) {
                authored = Get(*widget);
            }
            languageConnection = I18N::OnLanguageChanged += [this](LanguageCode lang) { Apply(lang); };
            initialized = true;
        }
        if (I18N* manager = I18N::instance()) {
            Apply(manager->gameLang());
        }
    }

    void OnDestroy() override {
        if (initialized) {
            languageConnection.Disconnect();
        }
    }

    bool Initialized() const { return initialized; }

protected:
    virtual Value Get(const Widget& w) const = 0;
    virtual void Set(Widget& w, const Value& v) const = 0;
    virtual Value Pick(const Entry& e) const = 0;
    virtual const std::vector<Entry>& Entries() const = 0;

    void Apply(LanguageCode lang) {
        const std::vector<Entry>& entries = Entries();
        if (widget == nullptr || entries.empty()) {
            return;
        }
        for (const Entry& e : entries) {
            if (e.language == lang) {
                Set(*widget, Pick(e));
                return;
            }
        }
        Set(*widget, authored);
    }

private:
    Widget* widget = nullptr;
    Value authored{};
    bool initialized = false;
    engine::ScopedConnection languageConnection;
};

}  // namespace i18n
