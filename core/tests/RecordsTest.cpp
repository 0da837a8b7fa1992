/*
 * Checks the JSON text that records produce: fields of the session record and of QuickData read by
 * name through a registry, and row maps written directly by RecordJson. The registry is a local
 * one filled by RegisterCoreRecords, so its entries do not depend on other tests.
 */
#include <gtest/gtest.h>

#include "core/CoreRecords.h"
#include "core/QuickData.h"
#include "core/RecordJson.h"
#include "core/RecordRegistry.h"
#include "core/UserDetails.h"

using core::RecordJson;
using core::RecordRegistry;

TEST(Records, CoreRecordsReadAsTheDriverAnswers) {
    core::UserDetails::ResetAll();
    RecordRegistry registry;
    core::QuickData data;
    // Only x is set; y is expected to keep 0, which gives [1500,0] below.
    data.outPos.x = 1500;
    data.checkColor = engine::Color{1, 0, 0, 1};
    data.gameplayPrice = core::QuickData::GameplayPrice::Rs500;
    data.guestGameCountLimit = 5;
    // Widened to double, 0.35f is about 0.349999994, so the expected 0.35 shows that the short
    // form is written.
    data.duration = 0.35f;
    core::RegisterCoreRecords(registry, data);
    // Set after registration, so the expected values show that fields are read at the time of the
    // call.
    core::UserDetails::userId = "123";
    // Empty, not null: this must read as "" while the unset token reads as null.
    core::UserDetails::fullName = "";
    core::UserDetails::isGuest = true;

    struct Case {
        const char* name;
        const char* json;
    };
    const Case cases[] = {
        {"UserDetails.userId", "\"123\""},
        {"UserDetails.fullName", "\"\""},
        {"UserDetails.token", "null"},
        {"UserDetails.isGuest", "true"},
        {"QuickData.gameplayPrice", "\"Rs500\""},
        {"QuickData.outPos", "[1500,0]"},
        {"QuickData.checkColor", "[1,0,0,1]"},
        {"QuickData.guestGameCountLimit", "5"},
        {"QuickData.gameStage", "\"NotStarted\""},
        {"QuickData.duration", "0.35"},
    };
    for (const auto& c : cases) {
        const auto r = registry.Read(c.name);
        EXPECT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.json, c.json) << c.name;
    }
    // A live record: a change shows in the next read.
    data.gameplayPrice = core::QuickData::GameplayPrice::Rs100x2;
    EXPECT_EQ(registry.Read("QuickData.gameplayPrice").json, "\"Rs100x2\"");

    EXPECT_NE(registry.Read("Nobody.field").error.find("unknown record"), std::string::npos);
    EXPECT_NE(registry.Read("UserDetails.nope").error.find("no field"), std::string::npos);
    // A record name without a field fails; it does not return the whole record.
    EXPECT_FALSE(registry.Read("UserDetails").ok);
    core::UserDetails::ResetAll();
}

TEST(Records, RowMapsAreObjectsKeyedByIndex) {
    // The second amount contains a quote, which must come out escaped or it would end the JSON
    // string early.
    const std::map<int, std::map<std::string, std::string>> rows = {{0, {{"Amount", "100"}}},
                                                                    {1, {{"Amount", "20\"0"}}}};
    EXPECT_EQ(RecordJson::RowMap(rows), R"({"0":{"Amount":"100"},"1":{"Amount":"20\"0"}})");
    EXPECT_EQ(RecordJson::RowMap({}), "{}");
}
