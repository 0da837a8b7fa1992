/*
 * Gives the driver three operations: read a record, list the stored preferences, and write one
 * preference. The handlers keep references to the registry and the store, so both must outlive the
 * registered operations. Bad input and failed writes leave a handler as a DriverError.
 */
#include "core/DriverOps.h"

#include <limits>

#include "core/RecordRegistry.h"
#include "engine/driver/Driver.h"
#include "engine/services/PreferenceStore.h"

namespace core {

void RegisterDriverOps(engine::Driver& driver, engine::PreferenceStore& prefs, RecordRegistry& records) {
    driver.RegisterOp("record", [&records](engine::DriverRequest& req, engine::DriverReply& reply) {
        const auto result = records.Read(req.String("name"));
        if (!result.ok) throw engine::DriverError(result.error);
        // The record arrives as JSON text and is parsed so that the reply carries a real value,
        // not a quoted string.
        rapidjson::Document value(&reply.Alloc());
        value.Parse(result.json.c_str(), result.json.size());
        if (value.HasParseError()) throw engine::DriverError("record " + req.String("name") + " gave no valid value");
        // This constructor makes a deep copy with the reply's allocator, so the value survives the
        // local document.
        reply.Set("value", rapidjson::Value(value, reply.Alloc()));
    });

    driver.RegisterOp("prefs", [&prefs](engine::DriverRequest&, engine::DriverReply& reply) {
        rapidjson::Value all(rapidjson::kObjectType);
        for (const auto& [key, value] : prefs.Entries()) {
            rapidjson::Value v;
            if (const int* i = std::get_if<int>(&value))
                v.SetInt(*i);
            else
                v = reply.Text(std::get<std::string>(value));
            // AddMember moves `v` and leaves it null, hence a fresh `v` for each entry.
            all.AddMember(reply.Text(key), v, reply.Alloc());
        }
        reply.Set("prefs", std::move(all));
    });

    driver.RegisterOp("set_pref", [&prefs](engine::DriverRequest& req, engine::DriverReply&) {
        const std::string key = req.String("key");
        if (key.empty()) throw engine::DriverError("set_pref needs a non-empty \"key\"");
        const rapidjson::Value& value = req.Value("value");
        bool written = false;
        // 3000000000 passes this test and then fails the 32-bit range check; 3.0 is a double and
        // gets the type error below.
        if (value.IsInt64()) {
            const auto v = value.GetInt64();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                throw engine::DriverError("set_pref \"value\" is outside the 32-bit integers");
            written = prefs.SetInt(key, static_cast<int>(v));
        } else if (value.IsString()) {
            // Passing the length keeps any zero characters inside the string.
            written = prefs.SetString(key, std::string(value.GetString(), value.GetStringLength()));
        } else {
            throw engine::DriverError("set_pref \"value\" must be an integer or a string");
        }
        if (!written) throw engine::DriverError("set_pref could not write \"" + key + "\" to the store");
    });
}

}  // namespace core
