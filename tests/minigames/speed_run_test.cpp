// The mini-games menu and the speed game end to end: a saved profile with
// every mini-game but pinball unlocked signs on, headless in lockstep with
// the sound written to a WAV, driven by tests/scripts/mg_speed.txt. The
// pictures are probed (the hint box, the flat view's grid in wave 0, two
// views sharing the area, the frontend after the return); the sound is not silent and holds onsets; two runs end on
// the same score.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "career/profile_record.h"
#include "career/progress.h"
#include "core/files/checksum_stream.h"
#include "core/files/le_bytes.h"
#include "core/maths/random.h"
#include "tests/support/game_process.h"
#include "tests/support/minigame_profile.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tests/support/wav_steps.h"

namespace speed_run_test {

bool WriteProfile(const std::string& folder) { return TestSupport::WriteMiniGameProfile(folder, 1); }

struct RunResult {
    std::string log, folder;
    int code = -1;
};

RunResult Play(TestSupport::GameProcess& game, const char* tag) {
    RunResult run;
    if (!WriteProfile(game.Folder() + "save/Player Ada/")) return run;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/mg_speed.txt";
    if (!game.StartInFolder({"main/start_mode=frontend"},
                            {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script, "VELKOR_AUDIO=wav:" + game.Folder() + "run.wav",
                             "VELKOR_INSTANCE_NAME=velkor-test-speed-" + std::string(tag) + std::to_string(getpid())},
                            "stderr.txt")) {
        return run;
    }
    run.code = game.Wait(TestSupport::kRunLimit);
    run.log = game.ReadFile("velkor.log");
    run.folder = game.Folder();
    return run;
}

// Pixels of a region whose colour passes the test.
template <typename Test>
int Count(const TestSupport::PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1, Test test) {
    int n = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) n += test(p.At(x, y)) ? 1 : 0;
    }
    return n;
}
bool Green(const u8* c) { return c[1] > 20 && c[0] < c[1] / 2 && c[2] < c[1] / 2; }
bool Yellow(const u8* c) { return c[0] > 20 && c[1] > 20 && c[2] < c[0] / 2 && std::abs(c[0] - c[1]) < 30; }
f64 Brightness(const TestSupport::PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1) {
    f64 sum = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) sum += f64(p.At(x, y)[0]) + p.At(x, y)[1] + p.At(x, y)[2];
    }
    return sum / f64((x1 - x0) * (y1 - y0));
}

std::string FinalScore(const std::string& log) {
    const std::string tag = "Speed: game over, score ";
    const size_t at = log.rfind(tag);
    if (at == std::string::npos) return "";
    return log.substr(at + tag.size(), log.find('\n', at) - at - tag.size());
}

TEST(SpeedRun, MenuGameAlertAndReturn) {
    TestSupport::GameProcess first;
    const RunResult run = Play(first, "a");
    const std::string tail = run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
    ASSERT_EQ(run.code, 0) << tail;
    ASSERT_FALSE(FinalScore(run.log).empty()) << tail;
    // The first game's score is the profile's first best; the frontend
    // announces it.
    EXPECT_NE(run.log.find("Speed: new best " + FinalScore(run.log)), std::string::npos) << tail;
    EXPECT_NE(run.log.find("Alert: New best score"), std::string::npos) << tail;

    // The pictures stay beside the test programs for a look.
    for (const char* name : {"mg_menu_hint", "mg_speed_wave0", "mg_speed_two_views", "mg_frontend_back"}) {
        std::error_code ec;
        std::filesystem::copy_file(run.folder + name + ".png", std::string(VELKOR_BINARY_DIR) + "/tests/" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    TestSupport::PngPicture menu, wave0, two, back;
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "mg_menu_hint.png", &menu));
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "mg_speed_wave0.png", &wave0));
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "mg_speed_two_views.png", &two));
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "mg_frontend_back.png", &back));

    // The hint box (right of the list, around the middle) is brighter than
    // the page above it.
    EXPECT_GT(Brightness(menu, 420, 220, 600, 260), Brightness(menu, 420, 100, 600, 140) + 10.0);

    // Wave 0: the flat view's green grid in all four quadrants.
    for (u32 qx = 0; qx < 2; ++qx) {
        for (u32 qy = 0; qy < 2; ++qy) {
            EXPECT_GT(Count(wave0, qx * 320, qy * 240, qx * 320 + 320, qy * 240 + 240, Green), 200) << qx << qy;
        }
    }
    // Two views: the flat one top-left, the disc bottom-right.
    EXPECT_GT(Count(two, 0, 0, 200, 150, Green), 100);
    EXPECT_GT(Count(two, 440, 330, 640, 480, Yellow), 100);
    // The frontend again: not the speed game's black field.
    EXPECT_GT(Brightness(back, 0, 0, 640, 480), 30.0);

    // The sound while playing: not silent, with onsets.
    std::ifstream in(run.folder + "run.wav", std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TestSupport::WavSteps steps(wav);
    ASSERT_GT(steps.Count(), 1000u);
    int loud = 0, onsets = 0;
    f64 previous = 0;
    for (size_t s = 0; s < steps.Count(); ++s) {
        const f64 rms = steps.Rms(s);
        loud += rms > 300 ? 1 : 0;
        onsets += rms > 300 && rms > previous * 2.0 ? 1 : 0;
        previous = rms;
    }
    EXPECT_GT(loud, 200);
    EXPECT_GT(onsets, 5);

    // A second run ends on the same score.
    TestSupport::GameProcess second;
    const RunResult again = Play(second, "b");
    ASSERT_EQ(again.code, 0);
    EXPECT_EQ(FinalScore(again.log), FinalScore(run.log));
}

}  // namespace speed_run_test
