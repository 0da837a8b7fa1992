#pragma once

namespace core {

struct QuickData;
class RecordRegistry;

// Registers `UserDetails` and the live `QuickData` with the driver's records.
void RegisterCoreRecords(RecordRegistry& registry, QuickData& data);

}  // namespace core
