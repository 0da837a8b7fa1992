#pragma once

namespace engine {
class Driver;
class PreferenceStore;
}  // namespace engine

namespace core {

class RecordRegistry;

// The driver's `record`, `prefs` and `set_pref` ops.
void RegisterDriverOps(engine::Driver& driver, engine::PreferenceStore& prefs, RecordRegistry& records);

}  // namespace core
