/*
 * Makes callbacks that append their name and arguments to one list in the order they fire, then
 * renders that list: Trace as short lines, ToJson as one JSON array. Both walk the list and let
 * std::visit choose the text for each argument through a visitor, TraceArg or JsonArg. Neither
 * empties the list, so a later call repeats the earlier entries.
 */
#include "api/CallRecorder.h"

#include "api/JsonText.h"

#include <utility>

namespace api {

API::Action CallRecorder::Action(std::string name)
{
    // The closure holds a plain pointer to the recorder, which must therefore stay at its address
    // for as long as the callback can fire.
    return [this, name = std::move(name)] { callbacks.push_back({name, {}}); };
}

API::FlagCallback CallRecorder::Flag(std::string name)
{
    return [this, name = std::move(name)](bool value) { callbacks.push_back({name, {value}}); };
}

SeenWinningNumberDelegate CallRecorder::Numbers(std::string name)
{
    return [this, name = std::move(name)](std::optional<std::string> b1, std::optional<std::string> b2,
               std::optional<std::string> b3, std::optional<std::string> b4,
               std::optional<std::string> b5, std::optional<std::string> r1) {
        // Position tells the numbers apart: with only b2 = "7" given, a callback named seen is
        // traced as seen(null,7,null,null,null,null).
        callbacks.push_back({name, {b1, b2, b3, b4, b5, r1}});
    };
}

QuizQuestionDelegate CallRecorder::Questions(std::string name)
{
    return [this, name = std::move(name)](RowMap& questions) { callbacks.push_back({name, {questions}}); };
}

TransactionDetailDelegate CallRecorder::Detail(std::string name)
{
    return [this, name = std::move(name)](const IndividualDetail& detail) {
        callbacks.push_back({name, {detail}});
    };
}

namespace {

// Text goes out without quotes or escapes, so an absent text and the text "null" look alike, and a
// comma inside a text reads like a separator.
struct TraceArg {
    std::string operator()(bool value) const { return value ? "true" : "false"; }
    std::string operator()(const std::optional<std::string>& text) const { return text.value_or("null"); }
    std::string operator()(const RowMap& rows) const { return std::to_string(rows.size()) + " rows"; }
    std::string operator()(const IndividualDetail& detail) const { return "detail " + detail.userNumberId.value_or("null"); }
};

struct JsonArg {
    std::string operator()(bool value) const { return value ? "true" : "false"; }
    std::string operator()(const std::optional<std::string>& text) const { return JsonText::Quote(text); }
    std::string operator()(const RowMap& rows) const { return JsonText::Rows(rows); }
    std::string operator()(const IndividualDetail& d) const
    {
        std::string out = "{";
        // Each field leaves a trailing comma, which works because the two arrays follow and the
        // last one closes the object.
        auto field = [&out](const char* name, const std::optional<std::string>& value) {
            out += JsonText::Quote(std::string(name)) + ":" + JsonText::Quote(value) + ",";
        };
        field("status", d.status);
        field("userNumberId", d.userNumberId);
        field("gameDate", d.gameDate);
        field("gameCategory", d.gameCategory);
        field("gameType", d.gameType);
        field("coinValue", d.coinValue);
        field("isCorrectAnswer", d.isCorrectAnswer);
        field("amountWon", d.amountWon);
        field("refNumber", d.refNumber);
        out += "\"UserNo\":" + JsonText::TextArray(d.UserNo) + ",";
        out += "\"WinningNo\":" + JsonText::TextArray(d.WinningNo) + "}";
        return out;
    }
};

}

std::vector<std::string> CallRecorder::Trace() const
{
    std::vector<std::string> trace;
    for (const auto& callback : callbacks) {
        std::string line = callback.name;
        // No arguments leave the bare name, without parentheses.
        if (!callback.args.empty()) {
            line += "(";
            for (std::size_t i = 0; i < callback.args.size(); ++i) {
                if (i > 0)
                    line += ",";
                line += std::visit(TraceArg{}, callback.args[i]);
            }
            line += ")";
        }
        trace.push_back(std::move(line));
    }
    return trace;
}

std::string CallRecorder::ToJson() const
{
    std::string out = "[";
    for (std::size_t c = 0; c < callbacks.size(); ++c) {
        if (c > 0)
            out += ",";
        // A callback named ok that got true becomes {"name":"ok","args":[true]}; without
        // arguments, args is an empty array.
        out += "{\"name\":" + JsonText::Quote(callbacks[c].name) + ",\"args\":[";
        for (std::size_t i = 0; i < callbacks[c].args.size(); ++i) {
            if (i > 0)
                out += ",";
            out += std::visit(JsonArg{}, callbacks[c].args[i]);
        }
        out += "]}";
    }
    out += "]";
    return out;
}

}  // namespace api
