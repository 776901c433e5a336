// The whole program, run headless as a separate process.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

#include "tests/support/game_process.h"

namespace {

// The log opens with the graphics survey; the shell's own lines close it.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string InstanceEnv(const char* tag) {
    return "VELKOR_INSTANCE_NAME=velkor-test-" + std::string(tag) + "-" + std::to_string(getpid());
}

TEST(ShellRun, RunsItsStepsAndShutsDownInOrder) {
    TestSupport::GameProcess game;
    ASSERT_TRUE(game.Start({}, {"VELKOR_EXIT_AFTER_STEPS=60", InstanceEnv("run")}));
    EXPECT_EQ(game.Wait(30), 0);
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_NE(log.find("Set vmode 640x480"), std::string::npos) << log;
    EXPECT_TRUE(EndsWith(log, "Shutting down\nQuitting WinMain()\n")) << log;
}

TEST(ShellRun, ASecondCopyExitsAtOnceWhileTheFirstRuns) {
    TestSupport::GameProcess first;
    ASSERT_TRUE(first.Start({}, {"VELKOR_EXIT_AFTER_STEPS=240", InstanceEnv("pair")}));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(first.Running());

    // The second copy has no step limit: had it started, it would run on.
    TestSupport::GameProcess second;
    ASSERT_TRUE(second.Start({}, {InstanceEnv("pair")}));
    EXPECT_EQ(second.Wait(15), 0);
    EXPECT_EQ(second.ReadFile("velkor.log"), "");  // it started nothing

    EXPECT_TRUE(first.Running());
    EXPECT_EQ(first.Wait(30), 0);
    EXPECT_TRUE(EndsWith(first.ReadFile("velkor.log"), "Shutting down\nQuitting WinMain()\n"));
}

}  // namespace
