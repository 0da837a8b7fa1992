/*
 * Fixes which parts of a log line Redaction::Apply replaces with ***. The rules work in two ways:
 * by field name, whatever its casing, in JSON or in an authorization header, and by the value of a
 * token passed as the second argument. Other cases hold text that must come through unchanged,
 * such as names that merely contain a masked one.
 */
#include <gtest/gtest.h>

#include "engine/services/Redaction.h"

using engine::Redaction;

TEST(Redaction, SignInAnswerTokenIsMasked) {
    // The token holds escaped quotes, so the mask has to run past them to the real closing quote.
    // DeviceToken keeps its value: the whole name counts, not its ending.
    const std::string answer =
        R"(Response={"Status":"OK","Result":{"UserId":12,"Token":"eyJ.secret\"quoted\".part","DeviceToken":"abc","MobileNo":"9876543210"}})";
    EXPECT_EQ(
        Redaction::Apply(answer),
        R"(Response={"Status":"OK","Result":{"UserId":12,"Token":"***","DeviceToken":"abc","MobileNo":"9876543210"}})");
}

TEST(Redaction, Cases) {
    struct Case {
        const char* line;
        const char* stored;
        const char* expected;
    };
    // A number or null is replaced by the quoted "***", which keeps the JSON valid. An
    // authorization header is masked to the end of its line, yet the bare word without a colon or
    // equals sign changes nothing.
    const Case cases[] = {
        {R"({"token" : "abc", "x":1})", "", R"({"token" : "***", "x":1})"},
        {R"({"TOKEN":12345})", "", R"({"TOKEN":"***"})"},
        {R"({"Token":null,"a":[1]})", "", R"({"Token":"***","a":[1]})"},
        {R"({"Authorization":"abc"})", "", R"({"Authorization":"***"})"},
        {R"({"UserId":3,"DeviceSecret":"d3v1c3","IsGuest":true})", "",
         R"({"UserId":3,"DeviceSecret":"***","IsGuest":true})"},
        {"Authorization: s3cr3t-value\nnext line", "", "Authorization: ***\nnext line"},
        {"header authorization=Bearer xyz", "", "header authorization=***"},
        {"authorization failed for this user", "", "authorization failed for this user"},
        // The stored token wherever it stands, even inside other words.
        {"GET /api?t=tok-9f8e7d6c5b&x=1 (tok-9f8e7d6c5b)", "tok-9f8e7d6c5b", "GET /api?t=***&x=1 (***)"},
        {"Error 1: tok-9f8e7d6c5bXYZ", "tok-9f8e7d6c5b", "Error 1: ***XYZ"},
        {"no secrets here: \"Tokenizer\":\"x\"", "", "no secrets here: \"Tokenizer\":\"x\""},
        {R"(broken "Token":"never closed)", "", R"(broken "Token":"***")"},
        // A quiz table's right options, whatever the server's casing; the question stays readable.
        {R"({"QuestionName":"Sky?","Option1":"Blue","Answer":"Option1"})", "",
         R"({"QuestionName":"Sky?","Option1":"Blue","Answer":"***"})"},
        {R"([{"answer":2},{"ANSWER" : "Option3"}])", "", R"([{"answer":"***"},{"ANSWER" : "***"}])"},
        {R"({"AnswerGiven":"Option2","Otp":"123456","Password":"x"})", "",
         R"({"AnswerGiven":"Option2","Otp":"***","Password":"***"})"},
        {"unbalanced \" quote then token tok-1234", "tok-1234", "unbalanced \" quote then token ***"},
    };
    for (const auto& c : cases) EXPECT_EQ(Redaction::Apply(c.line, c.stored), c.expected) << c.line;
}
