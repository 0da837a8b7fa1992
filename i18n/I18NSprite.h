#pragma once

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "i18n/I18NSprites.h"
#include "i18n/I18NSwitchBase.h"

namespace i18n {

// The picture of a world-space picture (drawn by the same picture widget here) per language.
class I18NSprite : public I18NSwitchBase<engine::Image, I18NSprites, std::string> {
public:
    I18NSprite() = default;
    I18NSprite(const I18NSprite& o) : I18NSwitchBase(o), _sprites(o._sprites) {}
    VANDREL_CLONEABLE(I18NSprite)

    std::vector<I18NSprites> _sprites;

protected:
    std::string Get(const engine::Image& w) const override { return w.sprite; }
    void Set(engine::Image& w, const std::string& v) const override { w.sprite = v; }
    std::string Pick(const I18NSprites& e) const override { return e.image; }
    const std::vector<I18NSprites>& Entries() const override { return _sprites; }
};

}  // namespace i18n
