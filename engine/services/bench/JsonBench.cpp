/*
 * Times RapidJSON, the engine's Json reader and simdjson on one generated body. For each library
 * one benchmark parses only or nearly so, and another also copies every row's ten fields into a
 * map of strings, so the gap between the two is roughly the cost of reading. All report bytes
 * processed, which makes their throughput comparable.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include <rapidjson/document.h>
#include <simdjson.h>

#include "engine/services/Json.h"

namespace {

// A transactions answer of 10,000 rows, shaped as the server sends it.
const std::string& Answer() {
    // A local static: the first call builds the body and later calls return the same string.
    static const std::string body = [] {
        std::string s =
            R"({"Status":"OK","Result":{"TotalCoins":125000,"WinningAmount":3400,"LastMonthWinningAmount":1200,"CoinList":[)";
        for (int i = 0; i < 10000; ++i) {
            if (i) s += ',';
            // Values vary with i: row 0 is a Credit of 100 with id 900000, row 1 a Debit of 200
            // with id 900001. Amounts run from 100 to 1000 and start again every ten rows.
            s +=
                R"({"CoinTransactionId":)" + std::to_string(900000 + i) +
                R"(,"UserId":4242,"GameType":0,"TransactionType":")" + (i % 3 ? "Debit" : "Credit") + R"(","Amount":)" +
                std::to_string(100 * (i % 10 + 1)) +
                R"(,"TransactionDate":"2026-12-23T10:05:00","Description":"Seen Game Played","IsBonus":false,"UserNumberId":)" +
                std::to_string(77000 + i) + R"(,"RefNumber":null})";
        }
        // Closes the list, Result and the outer object.
        s += "]}}";
        return s;
    }();
    return body;
}

// UserId and GameType stand last here but second and third in the body, so lookups by these keys
// do not simply follow the text.
const char* const kRowKeys[] = {"CoinTransactionId", "TransactionType", "Amount",    "TransactionDate", "Description",
                                "IsBonus",           "UserNumberId",    "RefNumber", "UserId",          "GameType"};

// RapidJSON's own DOM parse of the same body: the reference.
void RapidJsonDomParse(benchmark::State& state) {
    for (auto _ : state) {
        // Made inside the loop, so each pass also pays for allocating and freeing the tree.
        rapidjson::Document doc;
        doc.Parse(Answer().c_str(), Answer().size());
        // Gives the compiler a visible use of the result, so it cannot drop the parse.
        benchmark::DoNotOptimize(doc.IsObject());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Answer().size()));
}
BENCHMARK(RapidJsonDomParse)->Unit(benchmark::kMillisecond);

// RapidJSON doing the same reading by hand: every row's ten keys to text.
void RapidJsonDomParseAndReadRows(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(Answer().c_str(), Answer().size());
        const auto& list = doc["Result"]["CoinList"];
        std::map<int, std::map<std::string, std::string>> rows;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            auto& out = rows[static_cast<int>(i)];
            for (const char* key : kRowKeys) {
                // RapidJSON's operator[] needs the member to exist, and Answer writes all ten keys
                // in every row. RefNumber is null and reaches the last branch as the text "null";
                // UserId becomes "4242".
                const auto& v = list[i][key];
                if (v.IsString())
                    out[key] = std::string(v.GetString(), v.GetStringLength());
                else if (v.IsInt64())
                    out[key] = std::to_string(v.GetInt64());
                else if (v.IsBool())
                    out[key] = v.GetBool() ? "true" : "false";
                else
                    out[key] = "null";
            }
        }
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Answer().size()));
}
BENCHMARK(RapidJsonDomParseAndReadRows)->Unit(benchmark::kMillisecond);

// Our reader: the parse alone.
void ReaderParse(benchmark::State& state) {
    for (auto _ : state) {
        auto root = engine::Json::Parse(Answer());
        benchmark::DoNotOptimize(root.IsObject());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Answer().size()));
}
BENCHMARK(ReaderParse)->Unit(benchmark::kMillisecond);

// Our reader as the transactions call uses it: parse, then every row's ten
// keys read as text into a row map.
void ReaderParseAndReadRows(benchmark::State& state) {
    for (auto _ : state) {
        auto root = engine::Json::Parse(Answer());
        auto list = root["Result"]["CoinList"];
        std::map<int, std::map<std::string, std::string>> rows;
        // Asked once, so the loop does not time repeated counting.
        const std::size_t n = list.Count();
        for (std::size_t i = 0; i < n; ++i) {
            auto row = list[i];
            auto& out = rows[static_cast<int>(i)];
            // AsText returns an optional; an empty one is stored as "", so each row still gets ten
            // entries.
            for (const char* key : kRowKeys) out[key] = row[key].AsText().value_or("");
        }
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Answer().size()));
}
BENCHMARK(ReaderParseAndReadRows)->Unit(benchmark::kMillisecond);

// simdjson's DOM: the parse alone (numbers become doubles and integers, not their text).
void SimdjsonDomParse(benchmark::State& state) {
    // Parser and input live outside the loop, so passes reuse the parser's buffers and the copy
    // into padded is not timed. simdjson needs the padding because it reads in blocks that may run
    // past the end of the text.
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(Answer());
    for (auto _ : state) {
        simdjson::dom::element doc;
        const auto error = parser.parse(padded).get(doc);
        benchmark::DoNotOptimize(error);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Answer().size()));
}
BENCHMARK(SimdjsonDomParse)->Unit(benchmark::kMillisecond);

// simdjson on demand, reading every row's ten keys as their text (numbers as raw tokens), the
// way our reading rules need them.
void SimdjsonOnDemandReadRows(benchmark::State& state) {
    simdjson::ondemand::parser parser;
    const simdjson::padded_string padded(Answer());
    for (auto _ : state) {
        std::map<int, std::map<std::string, std::string>> rows;
        // On demand, values are parsed only when touched and in document order, so the loops below
        // must run forward and use each value once.
        simdjson::ondemand::document doc = parser.iterate(padded);
        int i = 0;
        for (auto row : doc["Result"]["CoinList"].get_array()) {
            auto& out = rows[i++];
            // Walks the fields as they come instead of looking up kRowKeys; the rows hold the same
            // ten keys, so the maps get the same entries.
            for (auto field : row.get_object()) {
                std::string_view key = field.unescaped_key().value();
                auto v = field.value();
                std::string text;
                if (v.type() == simdjson::ondemand::json_type::string) {
                    // The view points into the parser's own buffer, so the text is copied before
                    // it goes into the map.
                    text = std::string(v.get_string().value());
                } else {
                    // A raw token can carry the whitespace that follows it, hence the trim.
                    // Numbers, booleans and null keep their spelling, such as "4242" or "null".
                    text = std::string(simdjson::trim(v.raw_json_token()));
                }
                out[std::string(key)] = std::move(text);
            }
        }
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Answer().size()));
}
BENCHMARK(SimdjsonOnDemandReadRows)->Unit(benchmark::kMillisecond);

}  // namespace
