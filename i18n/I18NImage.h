/*
 * Supplies I18NSwitchBase with the sprite name of an image widget; the base decides which entry
 * applies, and the overrides only read, pick and write the name.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "i18n/I18NSprites.h"
#include "i18n/I18NSwitchBase.h"

namespace i18n {

// The picture of a picture widget per language.
class I18NImage : public I18NSwitchBase<engine::Image, I18NSprites, std::string> {
public:
    I18NImage() = default;
    // Only the list is carried over here; the clone records the authored sprite of its own widget
    // when first enabled.
    I18NImage(const I18NImage& o) : I18NSwitchBase(o), _images(o._images) {}
    VANDREL_CLONEABLE(I18NImage)

    std::vector<I18NSprites> _images;

protected:
    std::string Get(const engine::Image& w) const override { return w.sprite; }
    void Set(engine::Image& w, const std::string& v) const override { w.sprite = v; }
    std::string Pick(const I18NSprites& e) const override { return e.image; }
    const std::vector<I18NSprites>& Entries() const override { return _images; }
};

}  // namespace i18n
