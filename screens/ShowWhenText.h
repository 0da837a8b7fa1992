#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"

namespace screens {

// Shows `target` only while `source` has text (or, with `whenEmpty`, only while it has none):
// a bar or a card that would stand empty is not shown at all. Lives on an object that stays
// active, so that hiding the target never stops it.
class ShowWhenText : public engine::Behaviour {
public:
    engine::Label* source = nullptr;
    engine::GameObject* target = nullptr;
    bool whenEmpty = false;

    void Update() override {
        if (source == nullptr || target == nullptr) return;
        const bool show = source->text.empty() == whenEmpty;
        if (target->ActiveSelf() != show) target->SetActive(show);
    }

    static ShowWhenText* Add(engine::GameObject* on, engine::Label* source, engine::GameObject* target,
                             bool whenEmpty = false) {
        auto* view = on->AddComponent<ShowWhenText>();
        view->source = source;
        view->target = target;
        view->whenEmpty = whenEmpty;
        return view;
    }
};

}  // namespace screens
