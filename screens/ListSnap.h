#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/ScrollView.h"

namespace screens {

// Settles a vertical list on its nearest item once the finger is off it, so a drag always
// ends with one item on the selection line; the up and down arrows step it an item at a time.
class ListSnap : public engine::Behaviour {
public:
    engine::ScrollView* list = nullptr;
    int itemCount = 0;
    // Fraction of the remaining way covered per second.
    float speed = 12.0f;

    // Puts item i (0 at the top) on the selection line.
    void StepTo(int item);
    int ItemOnLine() const;

    void Update() override;
};

}  // namespace screens
