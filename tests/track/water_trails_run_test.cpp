// Water trails at racing speed in the game itself: a rainy race on the
// first circuit, player 1 ridden by the autopilot in the chase view, the
// game headless in lockstep (a frame every six steps), twice with the same
// script (the simulation runs the same whatever is drawn): once with the
// trails and once without. Every picture grabbed while the speedometer
// shows 70 mph and more has a trail on the road behind the bike, and
// nothing else differs above the horizon. The pictures are kept in
// build/trails_on and build/trails_off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace water_trails_run_test {

// Four grabs half a second apart from the 360th step of the race on, when
// the bike runs between 70 and 90 mph. The scenery is drawn cheaply (no
// detail blur or particles, a short view, the lowest detail), alike both
// times.
constexpr int kGrabs = 4;
constexpr int kFirstGrab = 360, kGrabEvery = 30;

std::string Script() {
    std::ostringstream s;
    s << "set track/aniso/opaque=none\nset track/aniso/masked=none\nset track/aniso/road=none\n"
         "set track/aniso/crowd=none\nset track/aniso/alpha=none\n"
      << "await \"Race: phase 6\" 1200\nwait " << kFirstGrab << "\n";
    for (int g = 0; g < kGrabs; ++g) {
        s << "grab trail" << g << "\n";
        if (g + 1 < kGrabs) s << "wait " << kGrabEvery << "\n";
    }
    s << "quit\n";
    return s.str();
}

// The speed the speedometer shows in a grab's notes (its lit three
// digits), -1 when none is noted.
int NotedSpeed(const std::string& notes) {
    std::istringstream in(notes);
    for (std::string line; std::getline(in, line);) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, r = 0, g = 0, b = 0, a = 0, shadow = 0;
        char digits[8] = {};
        if (std::sscanf(line.c_str(), "text %d %d %d %d %d %d %d %d %d \"%3[0-9]\"", &x0, &y0, &x1, &y1, &r, &g, &b, &a,
                        &shadow, digits) == 10 &&
            a == 255 && std::strlen(digits) == 3 && y0 > 400) {
            return std::atoi(digits);
        }
    }
    return -1;
}

// One run; the grabs read back into pictures, the log kept.
void RaceInTheRain(bool trails, std::vector<TestSupport::PngPicture>* grabs, std::vector<int>* speeds) {
    TestSupport::GameProcess game;
    const std::string script = game.Folder() + "trails.txt";
    std::ofstream(script) << Script();
    ASSERT_TRUE(game.StartInFolder(
        {"main/start_mode=game", "game/track=circuit01_2002", "game/weather=rainy", "game/max_bikes=1",
         "game/numlaps=1", "game/phase/umbrella_girls=0", "game/phase/spin_camera=0",
         "game/phase/starting_lights=0", "gamedata/player/0/cameratype=0", "display/reflection/draw=0",
         "display/droplets/draw=0", "display/detail_blur/on=false", "particles/density=0", "track/draw_dist=33",
         "lod/track_bias=0", std::string("watertrail/on=") + (trails ? "1" : "0")},
        {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, "VELKOR_AUTOPILOT=1", "VELKOR_AUDIO=null", "VELKOR_GRAB_NOTES=1",
         "VELKOR_INSTANCE_NAME=velkor-test-trails-" + std::to_string(getpid()) + (trails ? "-on" : "-off")},
        "stderr.txt"));
    ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
    for (int g = 0; g < kGrabs; ++g) {
        TestSupport::PngPicture p;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "trail" + std::to_string(g) + ".png", &p)) << g;
        grabs->push_back(std::move(p));
        speeds->push_back(NotedSpeed(game.ReadFile("trail" + std::to_string(g) + ".txt")));
    }
    game.KeepFiles(std::string(VELKOR_BINARY_DIR) + "/trails_" + (trails ? "on" : "off") + "/", {".png"});
}

f32 Level(const u8* c) { return (f32(c[0]) + f32(c[1]) + f32(c[2])) / 3.0f; }

// Pixels of a box whose level differs by at least `by` between a and b.
i32 Changed(const TestSupport::PngPicture& a, const TestSupport::PngPicture& b, u32 x0, u32 y0, u32 x1, u32 y1, f32 by) {
    i32 n = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) n += std::fabs(Level(a.At(x, y)) - Level(b.At(x, y))) >= by ? 1 : 0;
    }
    return n;
}

TEST(WaterTrailsRun, EveryPictureAtRacingSpeedShowsTheTrail) {
#if defined(__SANITIZE_ADDRESS__)
    // Two game runs on two cores: the trails' steps run in the effect
    // tests there; the pictures are the normal build's.
    GTEST_SKIP() << "the normal build draws the trails at speed";
#endif
    std::vector<TestSupport::PngPicture> on, off;
    std::vector<int> speedsOn, speedsOff;
    ASSERT_NO_FATAL_FAILURE(RaceInTheRain(true, &on, &speedsOn));
    ASSERT_NO_FATAL_FAILURE(RaceInTheRain(false, &off, &speedsOff));
    for (int g = 0; g < kGrabs; ++g) {
        SCOPED_TRACE("grab " + std::to_string(g));
        ASSERT_EQ(on[size_t(g)].width, 640u);
        // Racing speed, the same race both times.
        EXPECT_GE(speedsOn[size_t(g)], 70);
        EXPECT_EQ(speedsOn[size_t(g)], speedsOff[size_t(g)]);
        // The same race both times: the sky above the horizon alike.
        EXPECT_EQ(Changed(on[size_t(g)], off[size_t(g)], 0, 0, 640, 150, 6.0f), 0);
        // The trail on the road behind the rear wheel, down to the camera.
        EXPECT_GT(Changed(on[size_t(g)], off[size_t(g)], 200, 330, 440, 480, 6.0f), 400);
    }
}

}  // namespace water_trails_run_test
