/*
 * Clears the state that outlives a single test or case, and narrows the harness log to lines
 * written since the last reset.
 */
#include "api/tests/ApiFixture.h"

#include "api/API.h"
#include "core/UserDetails.h"

namespace api {

void ApiFixture::TearDown() {
    API::ResetRecords();
    core::UserDetails::ResetAll();
}

void ApiFixture::ResetAll() {
    API::ResetRecords();
    core::UserDetails::ResetAll();
    harness.prefs.DeleteAll();
    harness.prefs.SetString("token", storedToken);
    calls.Clear();
    harness.PointAt(server.BaseUrl());
    // Marked last, so that lines logged by the reset itself stay out of LogLines().
    logMark = harness.log.Count();
}

std::vector<std::string> ApiFixture::LogLines() const {
    std::uint64_t next = 0;
    return harness.log.Since(logMark, next);
}

bool ApiFixture::LogHas(std::string_view text) const {
    for (const auto& line : LogLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace api
