// Scripted play end to end: the game in a private program folder, headless
// in lockstep, driven by the scripts of tests/scripts/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace scripted_play_run_test {

std::string Script(const char* name) { return std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/" + name; }

std::string InstanceEnv(const char* tag) {
    return "VELKOR_INSTANCE_NAME=velkor-test-script-" + std::string(tag) + "-" + std::to_string(getpid());
}

// The log's "Script:" lines.
std::vector<std::string> ScriptLines(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Script: ", 0) == 0) out.push_back(line);
    }
    return out;
}

struct Outcome {
    int status = -1;
    std::string log;
    std::string errors;
};

Outcome PlayIn(TestSupport::GameProcess& game, const std::string& script, const char* lockstep, const char* tag) {
    Outcome run;
    // A first mode that draws at once without input (the attract sequence
    // would fade its legal page in from black).
    EXPECT_TRUE(game.StartInFolder({"main/start_mode=pinball"},
                                   {"VELKOR_LOCKSTEP=" + std::string(lockstep), "VELKOR_SCRIPT=" + script,
                                        InstanceEnv(tag)},
                                   "stderr.txt"));
    run.status = game.Wait(TestSupport::kEndLimit);
    run.log = game.ReadFile("velkor.log");
    run.errors = game.ReadFile("stderr.txt");
    return run;
}

// Bright pixels in the banner's rows at the top, and the brightest grey
// below them.
struct Looks {
    int bright = 0;
    int brightestBelow = 0;
};
Looks Look(const TestSupport::PngPicture& p) {
    Looks l;
    for (u32 y = 0; y < p.height; ++y) {
        for (u32 x = 0; x < p.width; ++x) {
            const u8* c = p.At(x, y);
            const int grey = (c[0] + c[1] + c[2]) / 3;
            if (y < 24) {
                if (grey > 160) ++l.bright;
            } else if (y >= 64 && grey > l.brightestBelow) {
                l.brightestBelow = grey;
            }
        }
    }
    return l;
}

TEST(ScriptedPlayRun, PlaysTheScriptGrabsTwoFramesAndQuitsTheSameEveryRun) {
    const std::vector<std::string> expected = {
        "Script: 0 hold pad0 confirm",
        "Script: 0 stick pad0 left 0 127 20",
        "Script: 0 wait 20",
        "Script: 20 release pad0 confirm",
        "Script: 20 type \"Rider\"",
        "Script: 25 connect pad1",
        "Script: 25 wait 5",
        "Script: 30 disconnect pad1",
        "Script: 30 set cheats/render/sketch=1",
        "Script: 30 wait 2",
        "Script: 32 grab first",
        "Script: 32 grab first_again",
        "Script: 32 wait 1",
        "Script: 33 set cheats/render/sketch=0",
        "Script: 33 set cheats/render/emboss=1",
        "Script: 33 wait 2",
        "Script: 35 grab \"second.png\"",
        "Script: 35 wait 3",
        "Script: 38 quit",
    };
    std::vector<std::string> lines[2];
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TestSupport::GameProcess game;
        const Outcome run = PlayIn(game, Script("pad_name_grabs.txt"), "1", "e2e");
        EXPECT_EQ(run.status, 0) << run.errors;
        lines[round] = ScriptLines(run.log);
        EXPECT_EQ(lines[round], expected) << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
        EXPECT_NE(run.log.find("Quitting WinMain()"), std::string::npos);

        TestSupport::PngPicture first, second;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "first.png", &first));
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "second.png", &second));
        for (const TestSupport::PngPicture* p : {&first, &second}) {
            EXPECT_EQ(p->width, 640u);
            EXPECT_EQ(p->height, 480u);
            const Looks l = Look(*p);
            EXPECT_GT(l.bright, 300) << "the banner's text";
            EXPECT_GT(l.brightestBelow, 8) << "the game below the banner";
        }
        // Two grabs of one step both write that step's frame.
        TestSupport::PngPicture again;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "first_again.png", &again));
        EXPECT_TRUE(again.rgba == first.rgba) << "the second grab of a step took another frame";
        // Each banner names its own cheat.
        size_t differ = 0;
        for (size_t i = 0; i < size_t(640 * 24 * 4); ++i) differ += first.rgba[i] != second.rgba[i];
        EXPECT_GT(differ, 300u);
    }
    EXPECT_EQ(lines[0], lines[1]);
}

TEST(ScriptedPlayRun, ScriptsAndSwitchesEndTheRunWithTheirStatus) {
    struct Case {
        const char* name;
        const char* script;
        const char* lockstep;
        int status;
        std::string inLog;
        std::string onStderr;
    };
    const Case cases[] = {
        {"a script that does not read", "bad_command.txt", "1", 2, "Script: line 4: unknown command 'jump'\n",
         "velkor2: Script: line 4: unknown command 'jump'\n"},
        {"a lockstep value out of range", "pad_name_grabs.txt", "9", 2,
         "Lockstep: VELKOR_LOCKSTEP=9 is not a number of steps from 0 to 6\n",
         "velkor2: Lockstep: VELKOR_LOCKSTEP=9 is not a number of steps from 0 to 6\n"},
        {"an await that times out", "await_timeout.txt", "6", 3,
         "Script: 35 await \"a line nobody writes\" timed out after 30 steps\n", ""},
        {"a grab that cannot be written", "grab_unwritable.txt", "1", 1,
         "Script: the grab no/such/folder/shot.png could not be written\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::GameProcess game;
        const Outcome run = PlayIn(game, Script(c.script), c.lockstep, "status");
        EXPECT_EQ(run.status, c.status) << run.errors;
        EXPECT_NE(run.log.find(c.inLog), std::string::npos) << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
        if (!c.onStderr.empty()) {
            EXPECT_NE(run.errors.find(c.onStderr), std::string::npos) << run.errors;
        }
        // Stopped or closed, the game shuts down the normal way.
        EXPECT_NE(run.log.find("Quitting WinMain()"), std::string::npos);
        if (c.status == 2) {
            EXPECT_EQ(run.log.find("Script: 0 "), std::string::npos) << "no step ran";
        }
    }
}

}  // namespace scripted_play_run_test

namespace scripted_play_run_test {

// Pixels of a region that are bright or strongly coloured: a suit or an
// umbrella, not the grey road, the green grass or the sky's blue.
int Vivid(const TestSupport::PngPicture& p, u32 x0, u32 y0, u32 x1, u32 y1, bool redOnly) {
    int n = 0;
    for (u32 y = y0; y < y1 && y < p.height; ++y) {
        for (u32 x = x0; x < x1 && x < p.width; ++x) {
            const u8* c = p.At(x, y);
            const int r = c[0], g = c[1], b = c[2];
            if (redOnly) {
                n += (r > 170 && g < 90 && b < 90) ? 1 : 0;
            } else {
                n += (r > 170 && g > 140 && b < 120) || (r > 200 && g > 200 && b > 200) ? 1 : 0;
            }
        }
    }
    return n;
}

// The demo race of the attract sequence, watched through its television
// cameras: on its grid riders in their suits and a grid character's red
// umbrella, and in the race the riders of the field.
TEST(ScriptedPlayRun, TheDemoRaceShowsItsRidersAndTheGridCharactersUmbrellas) {
    TestSupport::GameProcess game;
    ASSERT_TRUE(game.StartInFolder({"dx/videos=0"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_AUDIO=null", "VELKOR_SCRIPT=" + Script("race_riders.txt"),
                                    InstanceEnv("riders")},
                                   "stderr.txt"));
    ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
    TestSupport::PngPicture grid, race;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "riders_grid.png", &grid));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "riders_race.png", &race));
    // The director's start camera shows the grid, a trackside camera the
    // field: the whole frame is looked at.
    EXPECT_GT(Vivid(grid, 0, 0, 640, 400, false), 300) << "riders on the grid";
    EXPECT_GT(Vivid(grid, 0, 0, 640, 400, true), 300) << "an umbrella on the grid";
    EXPECT_GT(Vivid(race, 0, 0, 640, 400, false), 20) << "the riders in the race";
    // (Left of the field the red roof of the seats on the pit building.)
    EXPECT_LT(Vivid(race, 340, 100, 480, 200, true), 20) << "no umbrellas once racing";
}

}  // namespace scripted_play_run_test
