// The qualifying monitor and the reposition screen in scripted runs of
// velkor_racesim (tests/scripts/race_screens_qualify.txt and
// race_screens_reposition.txt), checked by their log lines and grabs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "ui/safe_area.h"

namespace race_end_screens_run_test {

class RaceEndScreensRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkor-race-end-XXXXXX";
        folder_ = mkdtemp(tmpl);
        folder_ += "/";
    }
    void TearDown() override {
        std::error_code ec;
        if (!std::getenv("VELKOR_GOLDEN_PNG")) std::filesystem::remove_all(folder_, ec);
    }
    int Run(const char* script, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim"};
        argv.insert(argv.end(), args.begin(), args.end());
        TestSupport::ChildProcess child;
        const std::string path = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/" + script;
        EXPECT_TRUE(child.Start(argv,
                                TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null",
                                                               "VELKOR_SCREEN_TRACE=1", "VELKOR_LOCKSTEP=1",
                                                               "VELKOR_SCRIPT=" + path}),
                                folder_ + "out.txt", folder_ + "err.txt", folder_));
        return child.Wait(300);
    }
    std::string Log() {
        std::string all;
        for (const char* name : {"velkor.log", "out.txt", "err.txt"}) {
            std::ifstream in(folder_ + name);
            std::stringstream text;
            text << in.rdbuf();
            all += text.str();
        }
        return all;
    }
    TestSupport::PngPicture Picture(const std::string& name) {
        TestSupport::PngPicture p;
        EXPECT_TRUE(TestSupport::ReadPng(folder_ + name + ".png", &p)) << name;
        return p;
    }
    std::string folder_;
};

// Share of a rectangle (x 0..1, y 0..0.75) whose pixels pass a test.
template <typename Test>
f32 Share(const TestSupport::PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1, Test test) {
    u32 hit = 0, all = 0;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < u32(y1 / 0.75f * f32(p.height)) && y < p.height; ++y) {
        for (u32 x = u32(x0 * f32(p.width)); x < u32(x1 * f32(p.width)) && x < p.width; ++x) {
            hit += test(p.At(x, y)) ? 1 : 0;
            ++all;
        }
    }
    return all ? f32(hit) / f32(all) : 0.0f;
}

bool PlaceRed(const u8* c) { return std::abs(c[0] - 100) <= 14 && c[1] <= 14 && std::abs(c[2] - 15) <= 14; }
bool White(const u8* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

// The number after the text on its first line in the log; -1 when none.
int NumberAfter(const std::string& log, const std::string& text) {
    const size_t at = log.find(text);
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + text.size());
}

TEST_F(RaceEndScreensRun, QualifyingOpensOnItsMonitorAndThePauseMenuReturnsToIt) {
    ASSERT_EQ(Run("race_screens_qualify.txt",
                  {"--mode", "gp_qualify", "--players", "1", "--bikes", "4", "--max-steps", "2500"}),
              0)
        << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("Race: back on track"), std::string::npos) << log;
    const size_t first = log.find("Race: qualifying monitor");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("Race: qualifying monitor", first + 1), std::string::npos) << "shown again from the pause";
    // The monitor's place boxes down the left of its rows.
    const auto monitor = Picture("qualify_monitor");
    const f32 left = UiSafeArea::Left(false) + 0.0228f, top = 0.2422f + 0.006f;
    EXPECT_GT(Share(monitor, left + 0.003f, top + 0.003f, left + 0.047f, top + 0.03f, PlaceRed), 0.4f)
        << "the first row's place box";
    EXPECT_GT(Share(monitor, left + 0.003f, top + 3 * 0.0428f + 0.003f, left + 0.047f, top + 3 * 0.0428f + 0.03f,
                    PlaceRed),
              0.4f)
        << "the fourth row's";
}

TEST_F(RaceEndScreensRun, PracticeMovesTheBikeAlongTheCircuitFromThePause) {
    ASSERT_EQ(Run("race_screens_reposition.txt",
                  {"--mode", "gp_practice", "--players", "1", "--bikes", "1", "--max-steps", "3000"}),
              0)
        << Log();
    const std::string log = Log();
    const int from = NumberAfter(log, "Reposition: from "), to = NumberAfter(log, "Reposition: placed at ");
    ASSERT_GE(from, 0) << log;
    ASSERT_GE(to, 0) << log;
    const int moved = (to - from + 65536) % 65536;
    EXPECT_GT(moved, 200) << "held up moves the bike forward";
    EXPECT_LT(moved, 30000);
    // The panel: black at alpha 150 over the race, with white text.
    const auto picture = Picture("reposition");
    EXPECT_GT(Share(picture, 0.23f, 0.105f, 0.77f, 0.245f, White), 0.01f) << "the panel's text";
    EXPECT_GT(Share(picture, 0.23f, 0.105f, 0.77f, 0.245f, [](const u8* c) { return c[0] + c[1] + c[2] < 200; }),
              0.5f)
        << "the panel's dark box";
}

}  // namespace race_end_screens_run_test
