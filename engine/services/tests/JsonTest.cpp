/*
 * Pins down how Json reads server bodies and how JsonWriter writes them. The reading tests parse a
 * text, walk it with operator[] and compare the lenient conversions AsText, AsInt and AsFlag,
 * which answer with a fallback instead of failing. Others fix what counts as JSON at all, using
 * IsJson where Parse would show only an empty object. The writing test closes the circle by
 * parsing the writer's own output.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/services/Json.h"

using engine::Json;
using engine::JsonWriter;

namespace {

// Shared by several tests, which depend on its exact values: FlagRules matches the order of Flags,
// and AbsenceNeverFails relies on List having three elements.
const char* kUser = R"({"Status":"OK","Result":{"UserId":123,"Age":null,"FullName":"","Name":"Asha \"A\" \u0905",
  "IsGuest":true,"Big":99999999999,"Half":12.5,"Neg":-7,"Text":"abc","Flags":["false","FALSE","null","0","",true,false],
  "Nested":{"Deep":{"K":"v"}}, "List":[1,2,3]}})";

}  // namespace

TEST(JsonReading, TextRules) {
    const auto root = Json::Parse(kUser);
    const auto r = root["Result"];
    struct Case {
        const char* key;
        std::optional<std::string> text;
    };
    // The expected values are optionals so that an absent key (nullopt), an empty string and a
    // JSON null (the word "null") stay three different results.
    const Case cases[] = {
        {"UserId", "123"},  // a number reads as its literal token
        {"Age", "null"},    // null reads as the word
        {"FullName", ""},   // empty stays empty, distinct from absent
        {"Name", "Asha \"A\" \xE0\xA4\x85"},
        {"IsGuest", "true"},
        {"Big", "99999999999"},
        {"Half", "12.5"},
        {"Missing", std::nullopt},
        {"List", "[1,2,3]"},
    };
    for (const auto& c : cases) EXPECT_EQ(r[c.key].AsText(), c.text) << c.key;
    EXPECT_EQ(root["Status"].AsText(), "OK");
}

TEST(JsonReading, IntegerRules) {
    const auto r = Json::Parse(kUser)["Result"];
    struct Case {
        const char* key;
        int value;
    };
    // Whatever is not a whole number within int reads as 0: a fraction is not truncated (12.5 does
    // not give 12), and 99999999999 is not clamped to the maximum.
    const Case cases[] = {{"UserId", 123}, {"Neg", -7}, {"Half", 0},    {"Text", 0},
                          {"Big", 0},      {"Age", 0},  {"Missing", 0}, {"IsGuest", 0}};
    for (const auto& c : cases) EXPECT_EQ(r[c.key].AsInt(), c.value) << c.key;

    // Quoted and bare numbers follow the same range rule: "max" is a string and "min" a number.
    // "over" is one past the maximum and gives 0 instead of wrapping. "exp" also gives 0, although
    // 1e3 is a whole number in value.
    const auto edges = Json::Parse(
        R"({"max":"2147483647","min":-2147483648,"over":2147483648,"plus":"+5","space":" 42 ","hex":"0x10","exp":1e3})");
    EXPECT_EQ(edges["max"].AsInt(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would
    // apply only after the literal is read.
    EXPECT_EQ(edges["min"].AsInt(), -2147483647 - 1);
    EXPECT_EQ(edges["over"].AsInt(), 0);
    EXPECT_EQ(edges["plus"].AsInt(), 5);
    EXPECT_EQ(edges["space"].AsInt(), 42);
    EXPECT_EQ(edges["hex"].AsInt(), 0);
    EXPECT_EQ(edges["exp"].AsInt(), 0);
}

TEST(JsonReading, FlagRules) {
    const auto r = Json::Parse(kUser)["Result"];
    const auto flags = r["Flags"];
    // An ASSERT, since the loop below uses Count() to index the seven entries of expected and a
    // larger count would read past them.
    ASSERT_EQ(flags.Count(), 7u);
    // The strings "false" and "FALSE", the empty string and a real false are off; "null" and even
    // "0" are on, because they are non-empty texts other than false.
    const bool expected[] = {false, false, true, true, false, true, false};
    for (std::size_t i = 0; i < flags.Count(); ++i) EXPECT_EQ(flags[i].AsFlag(), expected[i]) << i;
    EXPECT_TRUE(r["Age"].AsFlag());  // "null" is a non-empty text
    EXPECT_TRUE(r["Text"].AsFlag());
    EXPECT_FALSE(r["Missing"].AsFlag());
}

TEST(JsonReading, AbsenceNeverFails) {
    const auto root = Json::Parse(kUser);
    // Each lookup on an absent value gives another absent value, so callers can chain keys without
    // checking every step.
    const auto missing = root["Nope"]["Deeper"]["Deepest"];
    EXPECT_TRUE(missing.IsAbsent());
    EXPECT_EQ(missing.AsText(), std::nullopt);
    EXPECT_EQ(missing.Count(), 0u);
    EXPECT_EQ(missing[5].AsText(), std::nullopt);
    EXPECT_EQ(root["Result"]["Nested"]["Deep"]["K"].AsText(), "v");
    EXPECT_EQ(root["Result"]["Nested"]["Deep"]["Q"].AsText(), std::nullopt);
    // The list has three elements, so index 3 is the first one past its end.
    EXPECT_EQ(root["Result"]["List"][3].AsText(), std::nullopt);
    EXPECT_EQ(root["Result"]["Text"]["x"].AsText(), std::nullopt);  // key lookup on a string
    EXPECT_EQ(root["Results"].Count(), 0u);
}

TEST(JsonReading, NotJsonReadsAsEmptyObject) {
    // Covers an empty body, a proxy's error page, a truncated object, trailing text, a cut-off
    // word and single quotes. A caller sees the same result as for an empty object, so a missing
    // Status is the sign of a bad body.
    for (const char* body :
         {"", "<html>502 Bad Gateway</html>", "{\"Status\":\"OK\"", "{\"a\":1} trailing", "nul", "{'a':1}"}) {
        const auto root = Json::Parse(body);
        EXPECT_TRUE(root.IsObject()) << body;
        EXPECT_EQ(root.Count(), 0u) << body;
        EXPECT_EQ(root["Status"].AsText(), std::nullopt) << body;
    }
}

TEST(JsonReading, WholeBodyOrNothing) {
    struct Case {
        std::string body;
        bool json;
    };
    // The first body needs its explicit length, 7 + 1 + 7 = 15 bytes, because a std::string built
    // from the bare literal would stop at the NUL and hold only the valid first object.
    const Case cases[] = {
        {std::string("{\"a\":1}\0{\"b\":2}", 15), false},  // a NUL byte does not end the body
        {std::string("{\"a\":\"x\0y\"}", 10), false},      // nor stand unescaped in a string
        {"{\"a\":1} \r\n\t", true},
        {"{\"a\":1e400}", false},  // beyond a double: refused, not read as a wrong value
        {"{\"a\":-0.5e-400}", true},
        {"{\"a\":01}", false},
        {"{\"a\":\"\\ud800\"}", false},  // a lone high surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(Json::IsJson(c.body), c.json) << c.body;
    // The escaped form of NUL is allowed and becomes a real zero byte, so the expected string also
    // needs its length of 3.
    EXPECT_EQ(Json::Parse(std::string("{\"a\":\"x\\u0000y\"}"))["a"].AsText(), std::string("x\0y", 3));
}

TEST(JsonReading, ContainerTextReadsBack) {
    // Texts in the form of a number are written back as numbers, but only those that read back.
    const auto root = Json::Parse(R"({"n":"12","big":"1e400","s":"a\"b","o":{"k":[null,true,-1.5]}})");
    // "12" loses its quotes, but "1e400" keeps them: as a bare number it is beyond a double, and
    // the whole text would then be refused on reading.
    EXPECT_EQ(root.AsText(), R"({"n":12,"big":"1e400","s":"a\"b","o":{"k":[null,true,-1.5]}})");
    EXPECT_EQ(Json::Parse(*root.AsText()).AsText(), root.AsText());
}

TEST(JsonReading, HostileNestingIsRefusedNotCrashed) {
    // Far deeper than a recursive parser's stack could be relied on to hold, so the depth limit
    // has to stop it early.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const auto root = Json::Parse(deep);
    EXPECT_TRUE(root.IsObject());
    EXPECT_EQ(root.Count(), 0u);
    const std::string fine = std::string(100, '[') + "\"x\"" + std::string(100, ']');
    EXPECT_TRUE(Json::Parse(fine).IsArray());
    const auto nest = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    // The limit is inclusive: kMaxDepth levels are accepted and one more is refused.
    EXPECT_TRUE(Json::IsJson(nest(Json::kMaxDepth)));
    EXPECT_FALSE(Json::IsJson(nest(Json::kMaxDepth + 1)));
}

TEST(JsonReading, ByteOrderMarkAndKeyOrder) {
    // The leading bytes EF BB BF are skipped, "z" stays ahead of "a" because document order is
    // kept, and the space in " UpdatedOn" remains part of the key.
    const auto root = Json::Parse("\xEF\xBB\xBF{\"z\":1,\"a\":2,\" UpdatedOn\":\"t\"}");
    EXPECT_EQ(root.Keys(), (std::vector<std::string>{"z", "a", " UpdatedOn"}));
    std::string seen;
    for (auto [key, value] : root) seen += std::string(key) + "=" + value.AsText().value_or("?") + ";";
    EXPECT_EQ(seen, "z=1;a=2; UpdatedOn=t;");
    EXPECT_EQ(root[1].AsText(), "2");  // an object's members by position
}

TEST(JsonReading, ValuesOutliveTheirRoot) {
    // Declared outside the block because the parsed root is a temporary that dies at the end of
    // the assignment; the kept value has to hold on to its data by itself.
    engine::JsonValue kept;
    { kept = Json::Parse(kUser)["Result"]["Nested"]; }
    EXPECT_EQ(kept["Deep"]["K"].AsText(), "v");
}

TEST(JsonWriting, RecordsInDeclarationOrder) {
    JsonWriter w;
    // An empty optional still writes its key, with null, so the record keeps its shape. Amount is
    // an int64 because 10000000000 exceeds a 32-bit int.
    w.BeginObject()
        .Field("UserId", 42)
        .Field("IsSeen", true)
        .Field("Name", "Ravi \"R\" \xE0\xA4\x85")
        .Field("RefCode", std::optional<std::string>())
        .Field("Amount", std::int64_t{10000000000})
        .Key("Numbers")
        .BeginArray()
        .Int(1)
        .Int(68)
        .EndArray()
        .EndObject();
    EXPECT_EQ(w.Text(),
              "{\"UserId\":42,\"IsSeen\":true,\"Name\":\"Ravi \\\"R\\\" "
              "\xE0\xA4\x85\",\"RefCode\":null,\"Amount\":10000000000,\"Numbers\":[1,68]}");
    // What the writer produces the reader reads back.
    const auto back = Json::Parse(w.Text());
    EXPECT_EQ(back["UserId"].AsInt(), 42);
    EXPECT_EQ(back["Name"].AsText(), "Ravi \"R\" \xE0\xA4\x85");
}
