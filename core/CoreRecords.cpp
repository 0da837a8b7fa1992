/*
 * Makes the user details and the settings readable by record and field name. Each record is a
 * table from a field name to a small function that turns the value into JSON text, and FromTable
 * wraps that table as the reader the registry keeps. Values are fetched when a field is read, not
 * at registration, so a reader reports the current state.
 */
#include "core/CoreRecords.h"

#include <functional>
#include <map>
#include <string>

#include "core/QuickData.h"
#include "core/RecordJson.h"
#include "core/RecordRegistry.h"
#include "core/UserDetails.h"

namespace core {

namespace {

using Fields = std::map<std::string, std::function<std::string()>, std::less<>>;

// The table moves into the returned reader, which then owns it. The transparent std::less<> in
// Fields lets find take the string_view without building a std::string.
RecordRegistry::FieldReader FromTable(Fields fields) {
    return [fields = std::move(fields)](std::string_view field) -> std::optional<std::string> {
        auto it = fields.find(field);
        // An unknown name gives nullopt, which stays distinct from a known field whose text is
        // empty.
        if (it == fields.end()) return std::nullopt;
        return it->second();
    };
}

// Takes no object because the two flags are static members and the text fields come from a static
// table.
Fields UserDetailsFields() {
    using U = UserDetails;
    Fields f;
    // The init-capture copies `field` into the lambda, so it outlives the loop variable; the text
    // itself is dereferenced only when the field is read.
    for (const auto& [name, field] : U::TextFields())
        f[std::string(name)] = [text = field] { return RecordJson::Text(*text); };
    f["isGuest"] = [] { return RecordJson::Flag(U::isGuest); };
    f["serverStatus"] = [] { return RecordJson::Flag(U::serverStatus); };
    return f;
}

// Each lambda holds a reference to `d`, so `d` must outlive the reader. The table is written by
// hand: a new QuickData member stays unreadable until it gets a line here.
Fields QuickDataFields(QuickData& d) {
    Fields f;
    f["appVersionCode"] = [&d] { return RecordJson::Int(d.appVersionCode); };
    f["inPos"] = [&d] { return RecordJson::Vector(d.inPos); };
    f["outPos"] = [&d] { return RecordJson::Vector(d.outPos); };
    f["duration"] = [&d] { return RecordJson::Float(d.duration); };
    // The length is passed by hand and must match the array's declared size of 4.
    f["hindiOffset"] = [&d] { return RecordJson::Floats(d.hindiOffset, 4); };
    f["game"] = [&d] { return RecordJson::Enum(d.game); };
    f["gameStage"] = [&d] { return RecordJson::Enum(d.gameStage); };
    f["otpExpireDuration"] = [&d] { return RecordJson::Float(d.otpExpireDuration); };
    f["gameType"] = [&d] { return RecordJson::Enum(d.gameType); };
    f["gameplayType"] = [&d] { return RecordJson::Enum(d.gameplayType); };
    f["gameplayTurn"] = [&d] { return RecordJson::Enum(d.gameplayTurn); };
    f["gameplayPrice"] = [&d] { return RecordJson::Enum(d.gameplayPrice); };
    f["priceMultiplier"] = [&d] { return RecordJson::Enum(d.priceMultiplier); };
    f["contestPrice"] = [&d] { return RecordJson::Enum(d.contestPrice); };
    f["checkColor"] = [&d] { return RecordJson::Colour(d.checkColor); };
    f["uncheckColor"] = [&d] { return RecordJson::Colour(d.uncheckColor); };
    f["disabledColor"] = [&d] { return RecordJson::Colour(d.disabledColor); };
    f["disabledRedColor"] = [&d] { return RecordJson::Colour(d.disabledRedColor); };
    f["enabledRedColor"] = [&d] { return RecordJson::Colour(d.enabledRedColor); };
    f["winShowTime"] = [&d] { return RecordJson::Float(d.winShowTime); };
    f["lostShowTime"] = [&d] { return RecordJson::Float(d.lostShowTime); };
    f["guestGameCountLimit"] = [&d] { return RecordJson::Int(d.guestGameCountLimit); };
    f["consecutiveLostCountLimit"] = [&d] { return RecordJson::Int(d.consecutiveLostCountLimit); };
    f["storeReviewCountLimit"] = [&d] { return RecordJson::Int(d.storeReviewCountLimit); };
    f["popupActiveTime"] = [&d] { return RecordJson::Float(d.popupActiveTime); };
    f["quizDuration"] = [&d] { return RecordJson::Float(d.quizDuration); };
    f["quizShowTime"] = [&d] { return RecordJson::Float(d.quizShowTime); };
    f["quizStayTime"] = [&d] { return RecordJson::Float(d.quizStayTime); };
    f["delayBetweenQuiz"] = [&d] { return RecordJson::Float(d.delayBetweenQuiz); };
    return f;
}

}  // namespace

// Call it with the QuickData the game really uses: a temporary or a copy would leave the reader
// with a dangling reference or stale values.
void RegisterCoreRecords(RecordRegistry& registry, QuickData& data) {
    registry.Register("UserDetails", FromTable(UserDetailsFields()));
    registry.Register("QuickData", FromTable(QuickDataFields(data)));
}

}  // namespace core
