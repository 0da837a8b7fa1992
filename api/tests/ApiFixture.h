#pragma once

#include "api/driver/CallRecorder.h"
#include "api/tests/ApiHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace api {

// One engine and recording server per test; ResetAll() before each case of
// a table gives it fresh records, a store holding only the token, and an
// empty callback record.
class ApiFixture : public ::testing::Test {
public:
    static constexpr const char* storedToken = "tok-Stored-7f3a";

    engine::PreferenceStore& Prefs() { return harness.prefs; }
    const std::string& DeviceId() const { return harness.device.DeviceUniqueIdentifier(); }
    static bool FormSpaceIsPlus() { return false; }

protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override;

    void ResetAll();
    void PointAt(const std::string& baseUrl) { harness.PointAt(baseUrl); }
    void Run(engine::Task task) { harness.Run(std::move(task)); }
    // Log lines since the last ResetAll.
    std::vector<std::string> LogLines() const;
    bool LogHas(std::string_view text) const;

    ApiHarness harness;
    RecordingServer& server = harness.server;
    CallRecorder calls;

private:
    std::uint64_t logMark = 0;
};

}  // namespace api
