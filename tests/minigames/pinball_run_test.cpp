// The pinball game end to end: a saved profile with every mini-game
// unlocked signs on and starts pinball from the mini-games menu, headless
// in lockstep with the sound written to a WAV, driven by
// tests/scripts/mg_pinball.txt. The pictures are probed (the ball in the
// launch lane and the four flippers at the start, the view up the table
// after the launch, the game frozen behind the pad alert, the fade after
// the last ball); the launch sound starts with the trigger's release; the
// final score is the profile's new best; two runs end on the same score.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "career/profile_record.h"
#include "career/progress.h"
#include "core/files/checksum_stream.h"
#include "core/files/le_bytes.h"
#include "platform/input/input.h"
#include "core/maths/random.h"
#include "tests/support/game_process.h"
#include "tests/support/minigame_profile.h"
#include "tests/support/png_file.h"
#include "tests/support/wav_steps.h"
#include "tests/support/wait_limits.h"

namespace pinball_run_test {

bool WriteProfile(const std::string& folder) { return TestSupport::WriteMiniGameProfile(folder, -1); }

struct RunResult {
    std::string log, folder;
    int code = -1;
};

RunResult Play(TestSupport::GameProcess& game, const char* tag) {
    RunResult run;
    if (!WriteProfile(game.Folder() + "save/Player Ada/")) return run;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/mg_pinball.txt";
    // The keyboard goes to the fourth player, so that the first player's pad
    // is the script's controller alone and can be pulled out.
    std::vector<std::string> args = {"main/start_mode=frontend", "PCcontrol/0/count=0", "PCcontrol/3/count=1"};
    // The keyboard's identifier in the settings' four portions.
    const Plat::Input::Guid& g = Plat::Input::kSysKeyboard;
    const i32 keyboard[4] = {i32(g.data1), i32(u32(g.data2) | u32(g.data3) << 16), i32(LeBytes::LoadU32(g.data4)),
                             i32(LeBytes::LoadU32(g.data4 + 4))};
    for (i32 k = 0; k < 4; ++k) {
        args.push_back("PCcontrol/3/controller0/portion" + std::to_string(k) + "=" + std::to_string(keyboard[k]));
    }
    if (!game.StartInFolder(args,
                            // Four steps a drawn frame: the balls take their time to drain.
                            {"VELKOR_LOCKSTEP=4", "VELKOR_SCRIPT=" + script, "VELKOR_AUDIO=wav:" + game.Folder() + "run.wav",
                             "VELKOR_INSTANCE_NAME=velkor-test-pinball-" + std::string(tag) + std::to_string(getpid())},
                            "stderr.txt")) {
        return run;
    }
    run.code = game.Wait(TestSupport::kRunLimit);
    run.log = game.ReadFile("velkor.log");
    run.folder = game.Folder();
    return run;
}

// The number after tag on the last log line that holds it; -1 without one.
f64 LoggedNumber(const std::string& log, const std::string& tag) {
    const size_t at = log.rfind(tag);
    if (at == std::string::npos) return -1;
    return std::atof(log.c_str() + at + tag.size());
}

// The step of the script's line.
int StepOf(const std::string& log, const std::string& line) {
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);) {
        const std::string tag = "Script: ";
        if (l.rfind(tag, 0) != 0) continue;
        const size_t afterStep = l.find(' ', tag.size());
        if (l.substr(afterStep + 1) == line) return std::stoi(l.substr(tag.size(), afterStep - tag.size()));
    }
    return -1;
}

f64 Brightness(const TestSupport::PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1) {
    f64 sum = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) sum += f64(p.At(x, y)[0]) + p.At(x, y)[1] + p.At(x, y)[2];
    }
    return sum / f64((x1 - x0) * (y1 - y0));
}

// The picture's pixel of a table point while the camera's centre is at
// camera y (the view 1 wide and 0.75 high over 640 x 480).
void TablePixel(f32 x, f32 y, f32 cameraY, u32* px, u32* py) {
    *px = u32(x * 640.0f);
    *py = u32((cameraY + 0.375f - y) / 0.75f * 480.0f);
}

// Pixels of a square around a table point whose colour passes the test.
template <typename Test>
int CountAround(const TestSupport::PngPicture& p, f32 x, f32 y, f32 cameraY, i32 reach, Test test) {
    u32 cx = 0, cy = 0;
    TablePixel(x, y, cameraY, &cx, &cy);
    int n = 0;
    for (i32 dy = -reach; dy <= reach; ++dy) {
        for (i32 dx = -reach; dx <= reach; ++dx) {
            const i32 px = i32(cx) + dx, py = i32(cy) + dy;
            if (px < 0 || py < 0 || px >= 640 || py >= 480) continue;
            n += test(p.At(u32(px), u32(py))) ? 1 : 0;
        }
    }
    return n;
}

// The ball's steel and the flippers' white plastic: bright and grey.
bool Steel(const u8* c) { return c[0] > 120 && std::abs(c[0] - c[2]) < 50 && std::abs(c[0] - c[1]) < 40; }
bool Plastic(const u8* c) { return c[0] > 200 && c[1] > 200 && c[2] > 180; }

TEST(PinballRun, LaunchFlippersAlertFadeAndBest) {
    TestSupport::GameProcess first;
    const RunResult run = Play(first, "a");
    const std::string tail = run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
    // The pictures stay beside the test programs for a look.
    for (const char* name : {"pb_start", "pb_scrolled", "pb_alert", "pb_fade"}) {
        std::error_code ec;
        std::filesystem::copy_file(run.folder + name + ".png", std::string(VELKOR_BINARY_DIR) + "/tests/" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    ASSERT_EQ(run.code, 0) << tail;
    TestSupport::PngPicture start, scrolled, alert, fade;
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "pb_start.png", &start));
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "pb_scrolled.png", &scrolled));
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "pb_alert.png", &alert));
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "pb_fade.png", &fade));

    // The start: the camera at the bottom of the table, the ball resting in
    // the launch lane, the four flippers at their pivots (the upper pair
    // are above the view until it scrolls).
    const f32 bottom = 0.375f;
    EXPECT_GT(CountAround(start, 0.9426f, 0.225f, bottom, 6, Steel), 40);
    EXPECT_LT(CountAround(start, 0.9426f, 0.5f, bottom, 6, Steel), 10) << "the ball has not settled";
    // The flippers' white plastic half way along them (at rest they point
    // down toward the drain).
    EXPECT_GT(CountAround(start, 0.344f, 0.346f, bottom, 4, Plastic), 20);
    EXPECT_GT(CountAround(start, 0.562f, 0.350f, bottom, 4, Plastic), 20);
    // After the launch the view has followed the ball up the table, and the
    // upper flippers show at their pivots.
    const f64 cameraY = LoggedNumber(run.log, "Pinball: camera up, y ");
    EXPECT_GT(cameraY, 1.6) << tail;
    EXPECT_GT(CountAround(scrolled, 0.544f, 1.378f, f32(cameraY), 4, Plastic), 20);
    EXPECT_GT(CountAround(scrolled, 0.800f, 1.359f, f32(cameraY), 4, Plastic), 20);

    // The pad alert: its panel in the middle (fitted to its two lines and
    // prompt) differs from the game below it.
    const f64 panel = Brightness(alert, 220, 205, 420, 245);
    EXPECT_GT(std::fabs(panel - Brightness(alert, 220, 300, 420, 360)), 20.0);
    EXPECT_NE(run.log.find("Alert: The controller of player 1 is not connected"), std::string::npos) << tail;
    // The fade after the last ball: well below the start's brightness.
    EXPECT_LT(Brightness(fade, 0, 0, 640, 480), Brightness(start, 0, 0, 640, 480) * 0.5);

    // The launch sound starts within a few steps of the release.
    std::ifstream in(run.folder + "run.wav", std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TestSupport::WavSteps steps(wav);
    const int release = StepOf(run.log, "trigger pad0 right 0");
    ASSERT_GT(release, 0) << tail;
    ASSERT_GT(steps.Count(), size_t(release + 10));
    f64 before = 0;
    for (int s = release - 10; s < release; ++s) before = std::max(before, steps.Rms(size_t(s)));
    int onset = -1;
    for (int s = release; s < release + 10 && onset < 0; ++s) {
        if (steps.Rms(size_t(s)) > std::max(300.0, before * 2.0)) onset = s;
    }
    EXPECT_GE(onset, release) << "no launch sound after the release at step " << release;
    EXPECT_LE(onset, release + 6);

    // The final score is the profile's new best, which the frontend
    // announces.
    const i32 score = i32(LoggedNumber(run.log, "Pinball: game over, score "));
    ASSERT_GT(score, 0) << tail;
    EXPECT_NE(run.log.find("Pinball: new best " + std::to_string(score)), std::string::npos) << tail;
    EXPECT_NE(run.log.find("Alert: New best score " + std::to_string(score) + " in Pinball"), std::string::npos)
        << tail;

    // A second run ends on the same score.
    TestSupport::GameProcess second;
    const RunResult again = Play(second, "b");
    ASSERT_EQ(again.code, 0);
    EXPECT_EQ(i32(LoggedNumber(again.log, "Pinball: game over, score ")), score);
}

}  // namespace pinball_run_test
