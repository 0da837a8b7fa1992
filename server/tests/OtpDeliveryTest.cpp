// Where one-time passwords go: the operator's file or command, never the server's own log.
#include "server/http/OtpDelivery.h"
#include "server/http/ServerLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace vserver {
namespace {

OtpDeliveryOptions ToFile(const std::filesystem::path& file) {
    OtpDeliveryOptions o;
    o.logFile = file.string();
    return o;
}

OtpDeliveryOptions ToCommand(const std::string& command) {
    OtpDeliveryOptions o;
    o.command = command;
    o.commandTimeout = std::chrono::milliseconds(300);
    return o;
}

class OtpDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vandrel-otp-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path dir_;
};

TEST_F(OtpDeliveryTest, FileIsNarrowedToItsOwnerAndTakesALinePerCode) {
    const auto file = dir_ / "otp.log";
    std::ofstream(file) << "";
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    OtpDelivery delivery(ToFile(file));
    delivery.Deliver("9812345678", "48151623");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Read("otp.log"), "OTP for 9812345678: 48151623\n");
    EXPECT_EQ(delivery.Delivered(), 1u);
}

TEST_F(OtpDeliveryTest, UnwritableFileIsRefusedAtStart) {
    EXPECT_THROW(OtpDelivery(ToFile(dir_ / "missing" / "otp.log")), std::runtime_error);
}

// The command gets the number as an argument and the code on standard input; whatever it does,
// the server's own log names at most the last digits of the number and never the code.
TEST_F(OtpDeliveryTest, CommandOutcomes) {
    const std::string out = (dir_ / "sms.txt").string();
    struct Case {
        const char* name;
        std::string command;
        bool delivered;
        const char* logged;
    };
    const Case cases[] = {
        {"hands on", "read code; printf '%s %s\\n' \"$1\" \"$code\" >> '" + out + "'", true, ""},
        {"fails", "read code; exit 3", false, "exit status 3"},
        {"hangs", "sleep 30", false, "killed after 300 ms"},
        // A number made to look like shell text is only ever an argument.
        {"number stays an argument", "read code; printf '%s\\n' \"$1\" >> '" + out + "'", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(out);
        const std::string number = std::string(c.name) == "number stays an argument" ? "98$(touch x)12" : "9812345678";
        testing::internal::CaptureStderr();
        {
            OtpDelivery delivery(ToCommand(c.command));
            delivery.Deliver(number, "48151623");
            delivery.Drain();
            EXPECT_EQ(delivery.Delivered(), c.delivered ? 1u : 0u);
            EXPECT_EQ(delivery.Failed(), c.delivered ? 0u : 1u);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("48151623"), std::string::npos) << log;
        EXPECT_EQ(log.find("98123"), std::string::npos) << log;
        if (c.delivered) {
            const std::string expected =
                c.command.find("$code") != std::string::npos ? number + " 48151623\n" : number + "\n";
            EXPECT_EQ(Read("sms.txt"), expected);
        }
    }
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(OtpDeliveryTest, WithoutAFileOrCommandTheStartLineSaysCodesGoNowhere) {
    OtpDelivery delivery({});
    delivery.Deliver("9812345678", "48151623");
    EXPECT_NE(delivery.Describe().find("delivered nowhere"), std::string::npos);
    EXPECT_EQ(delivery.Delivered(), 0u);
}

// Under systemd the journal files each line at its priority; elsewhere lines stay plain.
TEST(ServerLog, LinesCarryTheirPriorityOnlyWhenStandardErrorIsTheJournal) {
    testing::internal::CaptureStderr();
    struct stat st {};
    ASSERT_EQ(fstat(2, &st), 0);
    const std::string stream = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    setenv("JOURNAL_STREAM", stream.c_str(), 1);
    Log(LogPriority::Error, "database lost");
    Log(LogPriority::Info, "GET /x 200");
    setenv("JOURNAL_STREAM", "1:2", 1);  // another stream: standard error was redirected
    Log(LogPriority::Warning, "slow");
    unsetenv("JOURNAL_STREAM");
    Log(LogPriority::Notice, "stopped");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "<3>vandrel-server: database lost\n<6>vandrel-server: GET /x 200\nvandrel-server: slow\n"
              "vandrel-server: stopped\n");
}

}  // namespace
}  // namespace vserver
