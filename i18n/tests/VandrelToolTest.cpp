// Runs the built vandrel-tool as a content author would.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// An exitCode of -1 stands for a run that did not end in a normal exit.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Reads raw bytes, so line ends are compared as the tool wrote them. A file that cannot be opened
// reads as empty text.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// An unset variable becomes empty text, because building a std::string from a null pointer is
// undefined.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Feeds input through a file and collects both output streams from files beside it. The arguments
// go to the shell unquoted, so one string can carry several words, and a path with a space in it
// would be split.
ToolRun RunTool(const std::string& arguments, const std::string& input) {
    const auto dir = std::filesystem::temp_directory_path() / ("vandrel-tool-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the whole input is on disk
    // before the tool starts.
    std::ofstream(dir / "in", std::ios::binary) << input;
    std::ostringstream command;
    command << "'" << Env("VANDREL_BIN_DIR") << "/vandrel-tool' " << arguments << " < '" << (dir / "in").string()
            << "' > '" << (dir / "out").string() << "' 2> '" << (dir / "err").string() << "'";
    const int status = std::system(command.str().c_str());
    ToolRun run;
    // std::system returns a wait status, not the exit code itself, so the code has to be unpacked
    // before a test can compare it with 1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(dir / "out");
    run.err = ReadFile(dir / "err");
    // The outputs must be read before this. The directory is named by process id, so each call in
    // this process reuses the same path and starts from an empty one.
    std::filesystem::remove_all(dir);
    return run;
}

std::string Fixture(const std::string& name) { return Env("VANDREL_SOURCE_DIR") + "/i18n/tests/fixtures/" + name; }

TEST(VandrelTool, KrutidevConvertsStandardInput) {
    // In हिंदी the vowel sign is stored after ह, but Krutidev writes it first, so the f of fganh
    // stands before the g.
    const ToolRun run = RunTool("krutidev", "भारत 'राम'\nहिंदी\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Hkkjr ^jke*\nfganh\n");
}

TEST(VandrelTool, KrutidevReverseReadsKrutidevBack) {
    // In deZ the Z is the र् of कर्म: it follows the e here and must move ahead of म in the
    // output.
    const ToolRun run = RunTool("krutidev --reverse", "Hkkjr ^jke*\nfganh deZ\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "भारत 'राम'\nहिंदी कर्म\n");
}

TEST(VandrelTool, LangCheckAcceptsAValidFile) {
    const ToolRun run = RunTool("lang-check " + Fixture("lang_valid.tsv"), "");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("valid, 3 keys, languages EN HI"), std::string::npos) << run.out;
}

TEST(VandrelTool, LangCheckNamesEveryBadLine) {
    const std::string file = Fixture("lang_broken.tsv");
    const ToolRun run = RunTool("lang-check " + file, "");
    EXPECT_EQ(run.exitCode, 1);
    std::ostringstream expected;
    // The problems are expected on standard error in line order, and the closing line counts them.
    expected << file << ":3: entry ^short has 2 cells, needs 3\n"
             << file << ":5: repeated key ^ok (first on line 2)\n"
             << file << ": invalid, 2 problems\n";
    EXPECT_EQ(run.err, expected.str());
}

TEST(VandrelTool, LangCheckNamesEveryShownKeyWithoutATextInEachLanguage) {
    // A room of sources: a key with both texts, one without Hindi, one missing from the table;
    // a key in a comment, a stem of made keys and the tests' own keys are no uses.
    const auto room = std::filesystem::temp_directory_path() / ("vandrel-tool-room-" + std::to_string(::getpid()));
    std::filesystem::create_directories(room / "tests");
    std::ofstream(room / "Panel.cpp") << "Label(\"^ok\");\n"
                                      << "Label(\"^blank_hi\"); // not \"^greet_later\"\n"
                                      << "Label(\"^missing\"); Label(\"^err_\" + n);\n";
    std::ofstream(room / "tests" / "PanelTest.cpp") << "Label(\"^only_in_tests\");\n";
    const std::string file = Fixture("lang_valid.tsv");
    const ToolRun run = RunTool("lang-check " + file + " --sources " + room.string(), "");
    // Only the path text is needed from here on, so the room can go before the checks.
    std::filesystem::remove_all(room);
    EXPECT_EQ(run.exitCode, 1);
    const std::string at = (room / "Panel.cpp").string();
    std::ostringstream expected;
    // The count is per key and language: ^blank_hi gives one problem and ^missing gives two, which
    // makes 3.
    expected << file << ": key ^blank_hi used at " << at << ":2 has no HI text\n"
             << file << ": key ^missing used at " << at << ":3 has no EN text\n"
             << file << ": key ^missing used at " << at << ":3 has no HI text\n"
             << file << ": invalid, 3 problems\n";
    EXPECT_EQ(run.err, expected.str());
}

TEST(VandrelTool, LangCheckRefusesAMissingFileAndNoArguments) {
    EXPECT_EQ(RunTool("lang-check /nonexistent/lang.tsv", "").exitCode, 1);
    EXPECT_NE(RunTool("", "").exitCode, 0);
}

}  // namespace
