/*
 * Hands out callbacks that append an entry to one shared list when they run, and renders that list
 * as short trace lines or as a JSON array. Making a callback records nothing, so entries stand in
 * the order the callbacks ran. Arguments are kept as variants, and a visitor with one overload per
 * alternative turns them into text or JSON. The lambdas hold a pointer to the recorder, so it has
 * to stay alive and at the same address while a callback may still run.
 */
#include "api/driver/CallRecorder.h"

#include "api/JsonText.h"
#include "engine/services/JsonWriter.h"

#include <utility>

namespace api {

API::Action CallRecorder::Action(std::string name) {
    // The name is copied into the entry, not moved, so the same callback can run again and adds a
    // further entry each time.
    return [this, name = std::move(name)] { callbacks.push_back({name, {}}); };
}

API::FlagCallback CallRecorder::Flag(std::string name) {
    return [this, name = std::move(name)](bool value) { callbacks.push_back({name, {value}}); };
}

SeenWinningNumberDelegate CallRecorder::Numbers(std::string name) {
    return [this, name = std::move(name)](std::optional<std::string> b1, std::optional<std::string> b2,
                                          std::optional<std::string> b3, std::optional<std::string> b4,
                                          std::optional<std::string> b5, std::optional<std::string> r1) {
        // Absent numbers are kept as empty optionals, so the entry has six arguments whichever of
        // them were given.
        callbacks.push_back({name, {b1, b2, b3, b4, b5, r1}});
    };
}

QuizQuestionDelegate CallRecorder::Questions(std::string name) {
    // The rows are copied, so what the caller does to its map afterwards doesn't alter the entry.
    return [this, name = std::move(name)](RowMap& questions) { callbacks.push_back({name, {questions}}); };
}

TransactionDetailDelegate CallRecorder::Detail(std::string name) {
    return [this, name = std::move(name)](const IndividualDetail& detail) { callbacks.push_back({name, {detail}}); };
}

namespace {

// A new alternative in Arg needs an overload both here and in JsonArg. An absent text and the text
// "null" look the same in a trace.
struct TraceArg {
    std::string operator()(bool value) const { return value ? "true" : "false"; }
    std::string operator()(const std::optional<std::string>& text) const { return text.value_or("null"); }
    std::string operator()(const RowMap& rows) const { return std::to_string(rows.size()) + " rows"; }
    std::string operator()(const IndividualDetail& detail) const {
        return "detail " + detail.userNumberId.value_or("null");
    }
};

// Writes one callback argument.
struct JsonArg {
    engine::JsonWriter& w;

    void operator()(bool value) const { w.Flag(value); }
    void operator()(const std::optional<std::string>& text) const { w.String(text); }
    // Rows gives finished JSON, so it is inserted as it is and not quoted as a text.
    void operator()(const RowMap& rows) const { w.Raw(JsonText::Rows(rows)); }
    void operator()(const IndividualDetail& d) const {
        w.BeginObject()
            .Field("status", d.status)
            .Field("userNumberId", d.userNumberId)
            .Field("gameDate", d.gameDate)
            .Field("gameCategory", d.gameCategory)
            .Field("gameType", d.gameType)
            .Field("coinValue", d.coinValue)
            .Field("isCorrectAnswer", d.isCorrectAnswer)
            .Field("amountWon", d.amountWon)
            .Field("refNumber", d.refNumber)
            .Key("UserNo")
            .Raw(JsonText::TextArray(d.UserNo))
            .Key("WinningNo")
            .Raw(JsonText::TextArray(d.WinningNo))
            .EndObject();
    }
};

}  // namespace

std::vector<std::string> CallRecorder::Trace() const {
    std::vector<std::string> trace;
    for (const auto& callback : callbacks) {
        std::string line = callback.name;
        // Without arguments the line is the bare name. A Numbers callback named "seen" that gets
        // only b1 = "7" gives seen(7,null,null,null,null,null).
        if (!callback.args.empty()) {
            line += "(";
            for (std::size_t i = 0; i < callback.args.size(); ++i) {
                if (i > 0) line += ",";
                line += std::visit(TraceArg{}, callback.args[i]);
            }
            line += ")";
        }
        trace.push_back(std::move(line));
    }
    return trace;
}

std::string CallRecorder::ToJson() const {
    engine::JsonWriter w;
    w.BeginArray();
    for (const auto& callback : callbacks) {
        // The array is opened before looking at the arguments, so a callback without any still
        // carries an empty "args".
        w.BeginObject().Field("name", callback.name).Key("args").BeginArray();
        for (const auto& arg : callback.args) std::visit(JsonArg{w}, arg);
        w.EndArray().EndObject();
    }
    w.EndArray();
    return w.Text();
}

}  // namespace api
