// The qualifying monitor and the reposition screen in scripted runs of
// velkor_racesim (tests/scripts/race_screens_qualify.txt and
// race_screens_reposition.txt), checked by their log lines and grabs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/picture_stats.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "ui/safe_area.h"

namespace race_end_screens_run_test {

// Runs the velkor_racesim program as a child process under a script and judges it by its exit code
// and by the PNG files it leaves in a temporary folder. A test calls Run first and stops unless it
// returned 0, because Picture reads what that run has written. The pixels are then measured with
// ScreenShare and a colour predicate, or compared between two grabs.
class RaceEndScreensRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkor-race-end-XXXXXX";
        // mkdtemp fills in the X's in place, so the template has to be a writable array. The slash
        // added next lets file names be appended directly.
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
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(child.Start(argv,
                                TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null",
                                                               "VELKOR_SCREEN_TRACE=1", "VELKOR_LOCKSTEP=3",
                                                               "VELKOR_SCRIPT=" + path}),
                                folder_ + "out.txt", folder_ + "err.txt", folder_));
        return child.Wait(TestSupport::kRunLimit);
    }
    std::string Log() { return TestSupport::ReadFiles({folder_ + "out.txt", folder_ + "err.txt"}); }
    TestSupport::PngPicture Picture(const std::string& name) {
        TestSupport::PngPicture p;
        EXPECT_TRUE(TestSupport::ReadPng(folder_ + name + ".png", &p)) << name;
        return p;
    }
    std::string folder_;
};

using TestSupport::ScreenShare;

// Each channel may be 14 off (100, 0, 15): (112, 10, 3) passes, (115, 0, 15) does not. Green needs
// no lower bound as it cannot go below 0.
bool PlaceRed(const u8* c) { return std::abs(c[0] - 100) <= 14 && c[1] <= 14 && std::abs(c[2] - 15) <= 14; }
bool White(const u8* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

TEST_F(RaceEndScreensRun, QualifyingOpensOnItsMonitorAndThePauseMenuReturnsToIt) {
    ASSERT_EQ(Run("race_screens_qualify.txt",
                  {"--mode", "gp_qualify", "--players", "1", "--bikes", "4", "--race-end", "timelimit", "--set",
                   "game/scoring_mode=qualify", "--set", "game/timelimit=300", "--max-steps", "2500"}),
              0)
        << Log();
    // The script grabs the second showing only once confirm went back on
    // track and the pause menu's item and yes brought it back.
    const auto again = Picture("qualify_monitor_again");
    // The monitor's place boxes down the left of its rows.
    const auto monitor = Picture("qualify_monitor");
    const f32 left = UiSafeArea::Left(false) + 0.0228f, top = 0.2422f + 0.006f;
    // The rectangle is drawn in by 0.003 from the box's corner, so a blurred edge does not count
    // against the share.
    EXPECT_GT(ScreenShare(monitor, left + 0.003f, top + 0.003f, left + 0.047f, top + 0.03f, PlaceRed), 0.4f)
        << "the first row's place box";
    // Rows are 0.0428 apart, so the fourth starts 3 * 0.0428 = 0.1284 below the first.
    EXPECT_GT(ScreenShare(monitor, left + 0.003f, top + 3 * 0.0428f + 0.003f, left + 0.047f, top + 3 * 0.0428f + 0.03f,
                    PlaceRed),
              0.4f)
        << "the fourth row's";
    EXPECT_GT(ScreenShare(again, left + 0.003f, top + 0.003f, left + 0.047f, top + 0.03f, PlaceRed), 0.4f);
}

TEST_F(RaceEndScreensRun, PracticeMovesTheBikeAlongTheCircuitFromThePause) {
    ASSERT_EQ(Run("race_screens_reposition.txt",
                  {"--mode", "gp_practice", "--players", "1", "--bikes", "1", "--max-steps", "3000"}),
              0)
        << Log();
    // The map's player dot and the race behind moved while up was held;
    // the script grabs the race after the screen closed on confirm.
    const auto start = Picture("reposition_start"), after = Picture("reposition_after");
    const auto picture = Picture("reposition");
    i32 changed = 0;
    // Both sizes bound the loops, so grabs of different sizes are compared over their common part
    // and never read outside.
    for (u32 y = 0; y < picture.height && y < start.height; ++y) {
        for (u32 x = 0; x < picture.width && x < start.width; ++x) {
            const u8* a = picture.At(x, y);
            const u8* b = start.At(x, y);
            // The differences of the three channels are summed: 20 + 20 + 20 = 60 is still
            // unchanged, 61 counts. Small shading noise stays out this way.
            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60 ? 1 : 0;
        }
    }
    // One pixel in fifty has to differ; at 640 x 480 that is more than 6144.
    EXPECT_GT(changed, i32(picture.width * picture.height / 50)) << "the bike moved along the circuit";
    // The panel: black at alpha 150 over the race, with white text.
    EXPECT_GT(ScreenShare(picture, 0.23f, 0.105f, 0.77f, 0.245f, White), 0.01f) << "the panel's text";
    auto level = [](const TestSupport::PngPicture& p) {
        f64 sum = 0;
        u32 n = 0;
        // Screen units run to 0.75 down the height, hence the division: with 480 rows, 0.11 to
        // 0.24 becomes rows 70 to 152. Each pixel adds red + green + blue, so the mean lies
        // between 0 and 765.
        for (u32 y = u32(0.11f / 0.75f * f32(p.height)); y < u32(0.24f / 0.75f * f32(p.height)); ++y) {
            for (u32 x = u32(0.23f * f32(p.width)); x < u32(0.77f * f32(p.width)); ++x, ++n) {
                sum += p.At(x, y)[0] + p.At(x, y)[1] + p.At(x, y)[2];
            }
        }
        return n ? sum / n : 0.0;
    };
    // Black at 150 of 255 leaves about 41% of the race's light; the bound of 75% leaves room for
    // the white text on top.
    EXPECT_LT(level(picture), 0.75 * level(after)) << "the panel's dark box";
    // Compared with the other grab and not with zero, because the race behind may have white
    // pixels of its own.
    EXPECT_LT(ScreenShare(after, 0.23f, 0.105f, 0.77f, 0.245f, White), ScreenShare(picture, 0.23f, 0.105f, 0.77f, 0.245f, White))
        << "the panel gone once confirmed";
}

}  // namespace race_end_screens_run_test
