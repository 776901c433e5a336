// Nothing the mixer puts out reaches full scale in normal play: the game
// runs a race (the autopilot riding against computer riders, from the
// grid), the menus, each mini-game and the music visualiser, headless in
// lockstep with the recording graphics device and its sound written to a
// WAV file, each driven by a script as a player would play it; no sample
// of any file touches full scale, and each is well heard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/types.h"
#include "tests/support/game_process.h"
#include "tests/support/wait_limits.h"

namespace mix_headroom_run_test {

// Steps of each run: a minute. Under the sanitizers, whose game runs several
// times slower, 10 s of the race (at its lights by then, the grid revving,
// the crowd and the music on) and 5 s of the others (their music and
// their first cues): the same paths all the same.
#if defined(__SANITIZE_ADDRESS__)
constexpr i32 kSteps = 300, kRaceSteps = 600;
#else
constexpr i32 kSteps = 3600, kRaceSteps = 3600;
#endif

struct Levels {
    i32 peak = 0;
    u64 full = 0;  // samples at full scale
    u64 samples = 0;
};

Levels Measure(const std::string& wav) {
    Levels l;
    for (size_t at = 44; at + 2 <= wav.size(); at += 2) {
        const i32 v = i16(u16(u8(wav[at])) | u16(u8(wav[at + 1])) << 8);
        const i32 a = v < 0 ? -v : v;
        l.peak = a > l.peak ? a : l.peak;
        l.full += a >= 32767 ? 1 : 0;
        ++l.samples;
    }
    return l;
}

TEST(MixHeadroomRun, NoRunOfTheGameReachesFullScale) {
    const std::string scripts = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string script;
        bool autopilot;
    };
    const Case cases[] = {
        {"race", {"main/start_mode=game", "game/max_bikes=8", "game/numlaps=1"}, "", true},
        {"menus", {"main/start_mode=frontend"}, scripts + "mix_menus.txt", false},
        {"pinball", {"main/start_mode=pinball"}, scripts + "mix_minigames.txt", false},
        {"fish", {"main/start_mode=fish"}, scripts + "mix_minigames.txt", false},
        {"speed", {"main/start_mode=speed"}, scripts + "mix_minigames.txt", false},
        {"cupid", {"main/start_mode=cupid"}, scripts + "mix_minigames.txt", false},
        {"visualiser", {"main/start_mode=beast"}, scripts + "mix_minigames.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::GameProcess game;
        const i32 steps = c.autopilot ? kRaceSteps : kSteps;
        std::vector<std::string> env = {"VELKOR_LOCKSTEP=6", "VELKOR_GFX=null",
                                        "VELKOR_AUDIO=wav:" + game.Folder() + "run.wav",
                                        "VELKOR_EXIT_AFTER_STEPS=" + std::to_string(steps),
                                        "VELKOR_INSTANCE_NAME=velkor-test-headroom-" + std::string(c.what) +
                                            std::to_string(getpid())};
        if (!c.script.empty()) env.push_back("VELKOR_SCRIPT=" + c.script);
        if (c.autopilot) env.push_back("VELKOR_AUTOPILOT=1");
        ASSERT_TRUE(game.StartInFolder(c.args, env, "stderr.txt"));
        ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
        const Levels l = Measure(game.ReadFile("run.wav"));
        std::printf("%-10s peak %5d (%.1f dBFS), %llu samples at full scale\n", c.what, l.peak,
                    20.0 * std::log10(std::max(1, l.peak) / 32768.0), static_cast<unsigned long long>(l.full));
        // The whole run written, and heard.
        EXPECT_GE(l.samples, u64(steps) * 735 * 2);
        EXPECT_GT(l.peak, 3000);
        EXPECT_EQ(l.full, 0u);
    }
}

}  // namespace mix_headroom_run_test
