// The mosaic and kaleidoscope cheats in a real race drawn by the race
// program, each beside the same race without the cheat: the tiled picture
// differs over the whole view and is no black or empty frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace view_fx_pictures_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

// Averages over the box from (x0, y0) up to but not including (x1, y1), taking for each pixel the
// largest of its three channel differences. A pixel off by 3, 10 and 4 counts as 10, so a pure
// change of hue still shows. An empty box gives 0.
f32 MeanDiff(const PngPicture& a, const PngPicture& b, i32 x0, i32 y0, i32 x1, i32 y1) {
    f64 sum = 0;
    i32 n = 0;
    for (i32 y = y0; y < y1; ++y) {
        for (i32 x = x0; x < x1; ++x, ++n) {
            const u8 *p = a.At(u32(x), u32(y)), *q = b.At(u32(x), u32(y));
            sum += std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
        }
    }
    return n ? f32(sum / n) : 0.0f;
}

f32 MeanLevel(const PngPicture& p) {
    f64 sum = 0;
    for (u32 y = 0; y < p.height; ++y)
        for (u32 x = 0; x < p.width; ++x) sum += (p.At(x, y)[0] + p.At(x, y)[1] + p.At(x, y)[2]) / 3.0;
    return f32(sum / (f64(p.width) * f64(p.height)));
}

class ViewFxPictures : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/velkor-viewfx-XXXXXX";
        folder_ = mkdtemp(tmpl);
        folder_ += "/";
    }
    void TearDown() override {
        // The pictures and logs stay on disk after a failure, or on request through the
        // environment variable. The error_code form of remove_all keeps a failed removal from
        // throwing here.
        if (!HasFailure() && !std::getenv("VELKOR_KEEP_PICTURES")) {
            std::error_code ec;
            fs::remove_all(folder_, ec);
        }
    }
    void Race(const std::string& name, const std::vector<std::string>& args) {
        // Every race gets these same arguments, and only `args` sets one apart from the plain
        // race. That is what lets a difference between pictures be put down to the cheat.
        std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--track",
                                         "circuit09_2002", "--bikes", "2", "--laps", "2", "--phases", "none",
                                         "--max-steps", "60", "--set", "overlays/render=0",
                                         "--set", "vmode/multisamples=special", "--set", "game/weather=sunny"};
        for (const char* pass : {"opaque", "masked", "road", "crowd", "alpha"}) {
            argv.insert(argv.end(), {"--set", std::string("track/aniso/") + pass + "=none"});
        }
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--png-chase", folder_ + name + "_chase.png"});
        TestSupport::ChildProcess child;
        ASSERT_TRUE(child.Start(argv,
                                TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null",
                                                               "LP_NUM_THREADS=2"}),
                                folder_ + name + "_out.txt", folder_ + name + "_err.txt"));
        // The child must have ended with exit code 0 before its picture is read back.
        ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0) << name;
        ASSERT_TRUE(TestSupport::ReadPng(folder_ + name + "_chase.png", &chase[name])) << name;
        // The boxes compared in the test reach x 640, so a narrower picture would be read past its
        // edge.
        ASSERT_EQ(chase[name].width, 640u);
    }
    std::string folder_;
    std::map<std::string, PngPicture> chase;
};

TEST_F(ViewFxPictures, MosaicAndKaleidoscopeRedrawTheWholeView) {
    Race("plain", {});
    Race("mosaic", {"--set", "cheats/mosaic=1"});
    Race("kaleidoscope", {"--set", "cheats/kalidescope=1"});
    for (const char* name : {"mosaic", "kaleidoscope"}) {
        // The top-left and bottom-right quarters are checked apart, so an effect that changes just
        // one of them fails.
        EXPECT_GT(MeanDiff(chase[name], chase["plain"], 0, 0, 320, 240), 8.0f) << name;
        EXPECT_GT(MeanDiff(chase[name], chase["plain"], 320, 240, 640, 480), 8.0f) << name;
        // Built of the race's own picture: about as bright as it.
        EXPECT_NEAR(MeanLevel(chase[name]), MeanLevel(chase["plain"]), 40.0f) << name;
        // The tolerance of 40 above would let a black frame pass beside a dark plain picture, so
        // the brightness needs a floor of its own.
        EXPECT_GT(MeanLevel(chase[name]), 20.0f) << name;
    }
}

}  // namespace view_fx_pictures_test
