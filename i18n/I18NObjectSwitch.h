#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "i18n/I18NObjectSet.h"

namespace i18n {

// Shows one object per language: each target is active exactly when its language
// is the current one, so an object listed for several languages follows its last entry.
class I18NObjectSwitch : public engine::Behaviour {
public:
    I18NObjectSwitch() = default;
    I18NObjectSwitch(const I18NObjectSwitch& o) : engine::Behaviour(o), _objectSets(o._objectSets) {}
    VANDREL_CLONEABLE(I18NObjectSwitch)
    void RemapReferences(const engine::CloneMap& map) override;

    std::vector<I18NObjectSet> _objectSets;

    void OnEnable() override;
    void OnDestroy() override;
    bool Initialized() const { return _initialized; }

private:
    void _onLanguageChanged(LanguageCode lang);

    bool _initialized = false;
    engine::ScopedConnection languageConnection;
};

}  // namespace i18n
