// The whole program, run headless as a separate process.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

#include "tests/support/game_process.h"
#include "tests/support/wait_limits.h"

namespace {

// The log of a whole run: the start-up report first, the settings dump, and
// the shut-down lines last, in that order (the sound output is released
// between the first and the last).
void ExpectWholeRunLog(const std::string& log) {
    EXPECT_EQ(log.rfind("Velkor (build #5 2003-02-09, release), built Apr 28 2003\n", 0), 0u) << log;
    EXPECT_NE(log.find("\nConfig settings:\n"), std::string::npos);
    EXPECT_NE(log.find("Set vmode 640x480"), std::string::npos);
    const std::string tail =
        "Shutting down\nDestroying DirectSound buffer\nShutting down DirectSound\nQuitting WinMain()\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    EXPECT_EQ(log.find("Shutting down"), log.size() - tail.size());
}

std::string InstanceEnv(const char* tag) {
    return "VELKOR_INSTANCE_NAME=velkor-test-" + std::string(tag) + "-" + std::to_string(getpid());
}

TEST(ShellRun, RunsItsStepsAndShutsDownInOrder) {
    TestSupport::GameProcess game;
    ASSERT_TRUE(game.Start({}, {"VELKOR_EXIT_AFTER_STEPS=60", InstanceEnv("run")}));
    EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 0);
    ExpectWholeRunLog(game.ReadFile("velkor.log"));
}

TEST(ShellRun, ASecondCopyExitsAtOnceWhileTheFirstRuns) {
    // Neither copy has a step limit: the first runs on until it is told to
    // end, however long the second takes to start on a loaded machine, and
    // the second, had it started, would run on too.
    TestSupport::GameProcess first;
    ASSERT_TRUE(first.Start({}, {InstanceEnv("pair")}));
    // Past the guard once its log has begun (the report follows the guard).
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return !first.ReadFile("velkor.log").empty() || !first.Running(); },
                                       TestSupport::kAppearLimit));
    ASSERT_TRUE(first.Running());

    TestSupport::GameProcess second;
    ASSERT_TRUE(second.Start({}, {InstanceEnv("pair")}));
    EXPECT_EQ(second.Wait(TestSupport::kEndLimit), 0);
    EXPECT_EQ(second.ReadFile("velkor.log"), "");  // it started nothing

    // SIGTERM closes the first's window the normal way.
    EXPECT_TRUE(first.Running());
    ASSERT_TRUE(first.Signal(SIGTERM));
    EXPECT_EQ(first.Wait(TestSupport::kEndLimit), 0);
    ExpectWholeRunLog(first.ReadFile("velkor.log"));
}

TEST(ShellRun, CommandLineSettingsWinOverTheSettingsFile) {
    TestSupport::GameProcess game;
    {
        std::ofstream cfg(game.Folder() + "velkor.cfg");
        cfg << "run/speed = 3\nmain/start_mode = game\n";
    }
    ASSERT_TRUE(game.Start({"run/speed=2", "main/start_mode=frontend"},
                           {"VELKOR_EXIT_AFTER_STEPS=30", InstanceEnv("locked")}));
    EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 0);
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_NE(log.find("\trun/speed = 2.0 "), std::string::npos) << log;
    EXPECT_NE(log.find("\tmain/start_mode = frontend "), std::string::npos);
}

// Under a file-size limit (ulimit -f) the log's writes past it fail as on
// a full disk; the game goes on to its orderly end, where SIGXFSZ ended it
// in the middle of writing its log.
TEST(ShellRun, AFileSizeLimitFailsTheWritesPastItAndTheGameRunsOn) {
    constexpr rlim_t kLimit = 4096;
    TestSupport::GameProcess game;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool started = game.Start({}, {"VELKOR_EXIT_AFTER_STEPS=30", InstanceEnv("fsize")});
    setrlimit(RLIMIT_FSIZE, &saved);  // the limit holds for the game alone
    ASSERT_TRUE(started);
    // The settings record does not fit under the limit: a first start that
    // cannot create it ends, with status 1, after its notice.
    EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 1);
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_EQ(log.rfind("Velkor (build #5", 0), 0u) << log;
    EXPECT_LE(log.size(), kLimit);
}

// A save that cannot be written ends the game with its notice (answered at
// once headless), which closes the window: the start-up stops there and the
// game shuts down normally instead of running the steps after it on a device
// that is gone. A file where the save folder belongs makes every save fail.
TEST(ShellRun, ASaveThatCannotBeWrittenEndsTheRunCleanly) {
    TestSupport::GameProcess game;
    std::ofstream(game.Folder() + "save") << "not a folder";
    ASSERT_TRUE(game.Start({}, {"VELKOR_EXIT_AFTER_STEPS=30", InstanceEnv("nosave")}));
    EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 1) << "the game could not go on: a failure";
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_EQ(log.find("Fatal error"), std::string::npos) << log;
    const std::string last = "Quitting WinMain()\n";
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
}

}  // namespace
