/*
 * Checks ChildProcess against small system programs: line input and output, time limits, exit
 * codes, stderr capture and a failed start.
 */
#include "testkit/ChildProcess.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testkit/TestFolders.h"

namespace testkit {
namespace {

TEST(ChildProcess, EchoesLinesAndEndsWhenItsInputCloses) {
    ChildProcess cat("/bin/cat", {}, FreshFolder("cat") / "err");
    ASSERT_TRUE(cat.WriteLine("one\r"));
    ASSERT_TRUE(cat.WriteLine("two"));
    EXPECT_EQ(cat.ReadLine(5), "one") << "the line end is dropped, \\r too";
    EXPECT_EQ(cat.ReadLine(5), "two");
    EXPECT_FALSE(cat.WaitExit(0)) << "still running";
    // cat runs until its input ends, so closing the pipe is what lets the end of output and exit
    // code 0 below arrive.
    cat.CloseInput();
    EXPECT_FALSE(cat.WriteLine("late"));
    EXPECT_EQ(cat.ReadLine(5), std::nullopt) << "end of output";
    EXPECT_EQ(cat.WaitExit(5), 0);
}

TEST(ChildProcess, AReadOfASilentChildEndsAtItsLimit) {
    // Sleeps far longer than the 0.2 second read limit and prints nothing, so only the limit can
    // end the read.
    ChildProcess silent("/bin/sleep", {"30"}, FreshFolder("sleep") / "err");
    EXPECT_EQ(silent.ReadLine(0.2), std::nullopt);
    silent.Terminate();
    // A death by signal is reported as 128 plus the signal number, here 143, as shells do.
    EXPECT_EQ(silent.WaitExit(5), 128 + 15) << "ended by SIGTERM";
}

TEST(ChildProcess, AnswersTheExitCodeAndStderrGoesToItsFile) {
    // The path is kept outside the inner block because the file is read after the child object is
    // gone.
    const auto err = FreshFolder("sh") / "err";
    {
        ChildProcess sh("/bin/sh", {"-c", "echo oops >&2; exit 3"}, err);
        EXPECT_EQ(sh.WaitExit(5), 3);
    }
    std::ifstream in(err);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "oops");
}

TEST(ChildProcess, AProgramThatCannotStartThrows) {
    EXPECT_THROW(ChildProcess("/no/such/program", {}, FreshFolder("none") / "err"), std::runtime_error);
}

}  // namespace
}  // namespace testkit
