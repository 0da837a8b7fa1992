// vandrel-tool verify against a played day, and against the same day with one stored number changed.
#include "server/tests/GameFlow.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vserver::test {
namespace {

// Runs the vandrel-tool program as a separate process against an in-process server and judges it
// by its exit code and its text. PlayedDay plays one day through the HTTP API, and Verify then
// starts the tool with a player's token. The codes expected are 0 for verified, 1 for a mismatch
// and 2 while the seed is still secret. The clock must pass midnight before a check can succeed.
// The tool has to be built beforehand, as the tests only start it.
struct ToolRun {
    // Stays -1 when the pipe cannot be opened, a value that none of the tests accepts.
    int exit = -1;
    std::string output;
};

ToolRun Verify(TestServer& s, const Player& p, const std::string& what) {
    // Without the variable the tool is looked for in bin under the current working directory.
    const char* binDir = std::getenv("VANDREL_BIN_DIR");
    const std::string tool = (std::filesystem::path(binDir ? binDir : "bin") / "vandrel-tool").string();
    // The tool's path is quoted so that it may hold spaces, while what is left bare so that the
    // shell splits "--entry 5" into two arguments. The token travels in the environment, and 2>&1
    // puts error messages into the same output.
    const std::string command =
        "VANDREL_TOKEN=" + p.token + " '" + tool + "' verify --server " + s.Url() + " " + what + " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads to the end before pclose, so the tool is not cut off while still writing. The length
    // is passed to append because fread puts no terminating zero in the buffer.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, got);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself, so it has to be unpacked with the
    // macros.
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A Seen entry and a contest played on 2026-12-23.
struct PlayedDay {
    // The fixed seed and the fixed order of requests make each PlayedDay alike, which lets the ids
    // of one be used in the next.
    PlayedDay() : s(5, Rich()) {
        p = s.SignUp("9600000001");
        seen = NewEntry(s, p, 200, 1);
        AddCoins(s, p, 200, 0, "Seen Game Played", seen.id, 0, false);
        Submit(s, p, seen.id, true);
        Answer created =
            s.PostJson("/admin/api/Contest/ContestCreate",
                       "{\"CoinValue\":100,\"GameType\":0,\"UserId\":" + Id(p.userId) + ",\"Condition\":0}", p.token);
        contest = created.Result()["ContestId"].GetInt64();
        AddCoins(s, p, 100, 0, "AasPaas Game Played", 0, contest, false);
        for (int mine : {12, 34, 56})
            s.PostJson("/admin/api/Contest/SaveContest",
                       "{\"ContestId\":" + Id(contest) + ",\"MyUserNo\":" + Id(mine) + "}", p.token);
    }
    // Static, because it is called in the initializer of s, before the rest of the object exists.
    static ServerSettings Rich() {
        ServerSettings settings;
        settings.joiningBonus = 10000;
        return settings;
    }

    TestServer s;
    Player p;
    Entry seen;
    std::int64_t contest = 0;
};

TEST(VerifyTool, APlayedDayChecksOnceItsSeedIsOut) {
    PlayedDay day;
    auto& s = day.s;
    auto& p = day.p;
    auto& seen = day.seen;
    auto& contest = day.contest;
    ToolRun early = Verify(s, p, "--entry " + Id(seen.id));
    EXPECT_EQ(early.exit, 2) << early.output;
    EXPECT_NE(early.output.find("Not verified yet: the seed of 2026-12-23 is revealed at 2026-12-24T00:00:00"),
              std::string::npos)
        << early.output;

    s.Advance(14 * 3600);
    // The third item is made a std::string explicitly so that the whole list has one element type.
    for (const std::string& what :
         {"--entry " + Id(seen.id), "--contest " + Id(contest), std::string("--date 2026-12-23")}) {
        ToolRun run = Verify(s, p, what);
        EXPECT_EQ(run.exit, 0) << what << "\n" << run.output;
        // Matched as a whole line, so that "Not verified yet" or "NOT verified: " cannot pass for
        // success.
        EXPECT_NE(run.output.find("\nVerified\n"), std::string::npos) << run.output;
    }
}

// Each a change of one stored value; each must make its check fail.
TEST(VerifyTool, OneChangedStoredNumberFailsTheCheck) {
    // The ids are the same in every fresh day.
    const std::int64_t entryId = PlayedDay().seen.id, contest = PlayedDay().contest;
    // One change to the database, the check that must notice it, and a piece of the text with
    // which the tool must name the place.
    struct Case {
        std::string sql;
        std::string what;
        const char* reason;
    };
    // The numbers wrap at their upper end, so 68 becomes 1 and 12 becomes 13: the changed value
    // still lies in range, and only the derivation can expose it. A contest of 100 pays 180 or
    // nothing, so 180 - amount_won turns each into the other. The last case replaces the seed but
    // leaves its commitment.
    const Case cases[] = {
        {"UPDATE entries SET b3 = CASE WHEN b3 = 68 THEN 1 ELSE b3 + 1 END WHERE id = " + Id(entryId),
         "--entry " + Id(entryId), "Your numbers"},
        {"UPDATE draws SET r1 = CASE WHEN r1 = 25 THEN 1 ELSE r1 + 1 END WHERE kind = 'seen'", "--date 2026-12-23",
         "Seen numbers"},
        {"UPDATE contest_sets SET system_no = CASE WHEN system_no = 68 THEN 1 ELSE system_no + 1 END WHERE set_no = 2",
         "--contest " + Id(contest), "Set 2"},
        {"UPDATE contests SET amount_won = 180 - amount_won WHERE id = " + Id(contest), "--contest " + Id(contest),
         "the contest paid"},
        {"UPDATE day_seeds SET seed = '" + std::string(64, '7') + "' WHERE draw_date = '2026-12-23'",
         "--date 2026-12-23", "does not match its commitment"},
    };
    for (const Case& c : cases) {
        // A new server for each case, so that one change cannot cause the failure expected of the
        // next.
        PlayedDay day;
        day.s.Advance(14 * 3600);
        TestServer& s = day.s;
        const Player& p = day.p;
        // The untouched day must pass first; otherwise the failure after the change would prove
        // nothing.
        ToolRun good = Verify(s, p, c.what);
        ASSERT_EQ(good.exit, 0) << c.what << "\n" << good.output;
        s.Execute(c.sql);
        ToolRun bad = Verify(s, p, c.what);
        EXPECT_EQ(bad.exit, 1) << c.sql << "\n" << bad.output;
        EXPECT_NE(bad.output.find("NOT verified: "), std::string::npos) << bad.output;
        EXPECT_NE(bad.output.find(c.reason), std::string::npos) << bad.output;
        EXPECT_EQ(bad.output.find("\nVerified\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace vserver::test
