/*
 * Each update measures the straight-line distance from this object to the marker and, at one world
 * unit or less, copies the object's name into UIManager's state label; while hidden it does
 * nothing.
 */
#include "shell/StateSelector.h"

#include <cmath>

#include "shell/UIManager.h"

void StateSelector::Update() {
    if (stateSelectorRef == nullptr || !gameObject->ActiveInHierarchy()) return;
    const engine::Vec3 a = gameObject->WorldPosition();
    const engine::Vec3 b = stateSelectorRef->WorldPosition();
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance <= kSelectDistance && UIManager::instance != nullptr && UIManager::instance->stateText != nullptr) {
        UIManager::instance->stateText->text = gameObject->name;
    }
}
