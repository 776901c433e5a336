// The fish game end to end: a saved profile with every mini-game but pinball
// unlocked signs on, headless in lockstep with the sound written to a WAV,
// driven by tests/scripts/mg_fish.txt. The pictures are probed (the board's
// strip and the level strip at the start, a fish in the air, the centred
// end-of-level text, the frontend after the return); the sound holds the
// fish samples. Two runs of one script end the level on the same score.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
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
#include "minigames/fish_game.h"
#include "minigames/minigame_rand.h"
#include "tests/support/game_process.h"
#include "tests/support/minigame_profile.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tests/support/wav_steps.h"

namespace fish_run_test {

bool WriteProfile(const std::string& folder) { return TestSupport::WriteMiniGameProfile(folder, 1); }

// A player for the first level: the same rules and generator as the game
// (seeded as at start-up), the board always slid under the fish that will
// come down on it first, a little left of it so that the bounce pushes the
// fish on towards the goal. Its stick, step by step, becomes the script's
// middle part; the grabs are placed at fixed steps of the level.
std::string BoardPlayer(i32 grabStart, i32 grabFlight, i32* steps) {
    using namespace Fish;
    MiniGame::SeedRand(1);
    auto game = std::make_unique<Game>();
    Game& g = *game;
    StartRun(g, LevelPieces{});
    auto comesDown = [&g](const FishObject& start, i32* when, f64* x) {
        FishObject f = start;
        for (i32 t = 1; t < 600; ++t) {
            f.x += f.vx;
            f.y += f.vy;
            if (f.x < 0) {
                f.x = 0;
                f.vx = -f.vx;
            }
            if (f.x + kSpriteSize > g.geometry.width) {
                f.x = g.geometry.width - kSpriteSize;
                f.vx = -f.vx;
            }
            if (f.y < 0) f.vy *= 0.9;
            if (f.vy > 0 && f.y + kSpriteSize >= g.board.y - 1) {
                *when = t;
                *x = f.x;
                return f.y + kSpriteSize <= g.board.y + kBoardWindow + 12;
            }
            f.vy += 0.08;
            f.vx *= 0.99;
        }
        return false;
    };
    std::vector<i32> sticks;
    for (i32 step = 0; step < 8000 && !g.levelOver; ++step) {
        i32 first = 1 << 30;
        f64 target = g.board.x;
        for (i32 i = 0; i < g.active; ++i) {
            const FishObject& f = g.fish[i];
            if ((f.state != kFlying && f.state != kLaunched) || f.y + kSpriteSize > g.board.y + kBoardWindow) continue;
            i32 when = 0;
            f64 x = 0;
            if (!comesDown(f, &when, &x)) continue;
            // One the goal bucket will catch is left alone.
            if (x + 40 > g.geometry.goalLeft - 10 && f.grace <= when) continue;
            if (when < first) {
                first = when;
                target = x + 40 - 20;
            }
        }
        const f64 d = target - g.board.x;
        const i32 stick = d > 12 ? 127 : d < -12 ? -127 : 0;
        sticks.push_back(stick);
        Update(g, stick, 0, false);
    }
    *steps = i32(sticks.size());
    std::string out;
    const i32 n = i32(sticks.size());
    // The game's first step, which the script awaits, is already past.
    for (i32 i = 1; i < n;) {
        i32 j = i + 1;
        while (j < n && sticks[j] == sticks[i] && j != grabStart && j != grabFlight) ++j;
        if (i == grabStart) out += "grab mg_fish_start\n";
        if (i == grabFlight) out += "grab mg_fish_flight\n";
        out += "stick pad0 left " + std::to_string(sticks[i]) + " 0 " + std::to_string(j - i) + "\nwait " +
               std::to_string(j - i) + "\n";
        i = j;
    }
    return g.score > g.levelStartScore ? out : "";
}

// tests/scripts/mg_fish.txt with the board player's part at its marker.
bool WriteScript(const std::string& path) {
    std::ifstream in(std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/mg_fish.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "# (the board player)\n";
    const size_t at = text.find(marker);
    i32 steps = 0;
    const std::string player = BoardPlayer(20, 100, &steps);
    if (at == std::string::npos || player.empty()) return false;
    std::ofstream out(path, std::ios::trunc);
    out << text.substr(0, at) << player << text.substr(at + marker.size());
    return bool(out.flush());
}

struct RunResult {
    std::string log, folder;
    int code = -1;
};

RunResult Play(TestSupport::GameProcess& game, const char* tag) {
    RunResult run;
    if (!WriteProfile(game.Folder() + "save/Player Ada/")) return run;
    const std::string script = game.Folder() + "mg_fish.txt";
    if (!WriteScript(script)) return run;
    if (!game.StartInFolder({"main/start_mode=frontend"},
                            {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, "VELKOR_AUDIO=wav:" + game.Folder() + "run.wav",
                             "VELKOR_INSTANCE_NAME=velkor-test-fish-" + std::string(tag) + std::to_string(getpid())},
                            "stderr.txt")) {
        return run;
    }
    run.code = game.Wait(TestSupport::kRunLimit);
    run.log = game.ReadFile("velkor.log");
    run.folder = game.Folder();

    return run;
}

template <typename Test>
int Count(const TestSupport::PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1, Test test) {
    int n = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) n += test(p.At(x, y)) ? 1 : 0;
    }
    return n;
}
bool Near(const u8* c, int r, int g, int b, int tolerance) {
    return std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance;
}
// The heads-up texts' magenta.
bool Magenta(const u8* c) { return c[0] > 180 && c[2] > 180 && c[1] < 90; }

std::string LastLine(const std::string& log, const std::string& tag) {
    const size_t at = log.rfind(tag);
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
}

TEST(FishRun, MenuLevelEndAndReturn) {
    TestSupport::GameProcess first;
    const RunResult run = Play(first, "a");
    const std::string tail = run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
    ASSERT_EQ(run.code, 0) << tail;
    const std::string leave = LastLine(run.log, "Fish: leave");
    ASSERT_FALSE(leave.empty()) << tail;
    // The run's best reaches the profile's fish record; the frontend announces it.
    EXPECT_NE(run.log.find("Fish: new best"), std::string::npos) << tail;
    EXPECT_NE(run.log.find("Alert: New best score"), std::string::npos) << tail;

    const char* const names[] = {"mg_fish_start", "mg_fish_flight", "mg_fish_level_over", "mg_fish_frontend"};
    for (const char* name : names) {
        std::error_code ec;
        std::filesystem::copy_file(run.folder + name + ".png", std::string(VELKOR_BINARY_DIR) + "/tests/" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    TestSupport::PngPicture start, flight, over, back;
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "mg_fish_start.png", &start));
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "mg_fish_flight.png", &flight));
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "mg_fish_level_over.png", &over));
    ASSERT_TRUE(TestSupport::ReadPng(run.folder + "mg_fish_frontend.png", &back));

    // The board: a (200, 100, 80) strip 80 wide near y 313, centred on 200.
    auto board = [](const u8* c) { return Near(c, 200, 100, 80, 30); };
    EXPECT_GT(Count(start, 165, 309, 235, 318, board), 150);
    EXPECT_LT(Count(start, 165, 290, 235, 305, board), 10);
    // The level strip along the bottom: the ground's sand, opaque, brownish.
    auto sand = [](const u8* c) { return c[0] > 100 && c[0] > c[2] + 40 && c[1] > c[2]; };
    EXPECT_GT(Count(start, 0, 445, 640, 480, sand), 640 * 35 / 2);
    // The heads-up texts at the top left.
    EXPECT_GT(Count(start, 0, 0, 320, 80, Magenta), 100);

    // A fish in the air above the board: saturated sprite pixels where the
    // sky and hills were at the start.
    int changed = 0;
    for (u32 y = 0; y < 300; ++y) {
        for (u32 x = 0; x < 640; ++x) {
            const u8* a = start.At(x, y);
            const u8* b = flight.At(x, y);
            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90 ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 800);

    // The end-of-level text in the middle of the screen, none at the edges.
    EXPECT_GT(Count(over, 200, 200, 440, 280, Magenta), 200);
    EXPECT_LT(Count(over, 0, 120, 120, 400, Magenta), 10);
    EXPECT_NE(run.log.find("Fish: level 2 over"), std::string::npos);

    // The frontend again: not the fish level (no board, no magenta texts).
    EXPECT_LT(Count(back, 165, 309, 235, 318, board), 50);

    // The fish samples in the WAV: onsets over the music.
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
    EXPECT_GT(onsets, 3);

}

// Two runs of one script straight into the game end the first level on the
// same score.
RunResult PlayDirect(TestSupport::GameProcess& game, const char* tag) {
    RunResult run;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/mg_fish_repeat.txt";
    if (!game.StartInFolder({"main/start_mode=fish"},
                            {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, "VELKOR_AUDIO=wav:" + game.Folder() + "run.wav",
                             "VELKOR_INSTANCE_NAME=velkor-test-fishr-" + std::string(tag) + std::to_string(getpid())},
                            "stderr.txt")) {
        return run;
    }
    run.code = game.Wait(TestSupport::kRunLimit);
    run.log = game.ReadFile("velkor.log");
    return run;
}

TEST(FishRepeat, SameScriptSameScore) {
    TestSupport::GameProcess first, second;
    const RunResult a = PlayDirect(first, "a");
    const RunResult b = PlayDirect(second, "b");
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(b.code, 0);
    const std::string line = LastLine(a.log, "Fish: level 2 over");
    ASSERT_FALSE(line.empty()) << a.log.substr(a.log.size() > 3000 ? a.log.size() - 3000 : 0);
    EXPECT_EQ(LastLine(b.log, "Fish: level 2 over"), line);
}

}  // namespace fish_run_test
