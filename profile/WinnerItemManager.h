#pragma once

#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"

// One entry of the winners list: a fixed top-three place or a row copied from the template.
class WinnerItemManager : public engine::Behaviour {
public:
    WinnerItemManager() = default;
    WinnerItemManager(const WinnerItemManager&) = default;
    VANDREL_CLONEABLE(WinnerItemManager)

    engine::RawImage* displayPicture = nullptr;
    engine::Label* winnerName = nullptr;
    engine::Label* winAmount = nullptr;
    engine::GameObject* rupeeSymbol = nullptr;
    engine::GameObject* coinSymbol = nullptr;

    // A copied row points at its own picture and labels, not at the template's.
    void RemapReferences(const engine::CloneMap& map) override;

    // Bound within the entry's own object.
    static const engine::FieldTable<WinnerItemManager>& Fields();
};
