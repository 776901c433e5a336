// Every choice of the race set-ups reaches the race: the game binary,
// headless in lockstep, driven by tests/scripts/fe_race_settings.txt, sets
// each option its set-up kind offers through the menus (track variant,
// laps, difficulty, simulation, cheats, ghost rider), starts the race and
// leaves it once loaded. Each race writes the settings it loaded with
// ("Race: settings ..."); every row of the table below is one option of one
// kind, its value as chosen and as a fresh profile would have it, and the
// row holds only when the race's line shows the chosen value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/profile_fixture.h"
#include "tests/support/wait_limits.h"

namespace race_settings_run_test {

using TestSupport::PngPicture;

// The races in the order the script starts them.
enum Race { kSingle, kArcade, kTimeTrial, kPractice, kRaces };
const char* const kModes[kRaces] = {"quick_race", "arcade", "timetrial", "gp_practice"};

struct Row {
    Race race;
    const char* option;
    const char* chosen;   // in the race's settings line
    const char* fresh;    // what a fresh profile's race would show instead
};

// The simulation level: the difficulty's base ("game/simbase/...": easy 0,
// normal 0.05, hard 0.15) plus the rest times the percentage; the time
// trial's is the percentage alone.
const Row kRows[] = {
    {kSingle, "track variant", "mirror 1 reverse 0", "mirror 0 reverse 0"},
    {kSingle, "laps", "laps 4", "laps 3"},
    {kSingle, "difficulty", "difficulty hard", "difficulty easy"},
    {kSingle, "simulation", "simulation 0.320", "simulation 0.000"},
    {kSingle, "cheats", "cheats 0x4003", "cheats 0x0000"},
    {kArcade, "track variant", "mirror 0 reverse 1", "mirror 0 reverse 0"},
    {kArcade, "difficulty", "difficulty normal", "difficulty easy"},
    {kArcade, "simulation", "simulation 0.240", "simulation 0.000"},
    {kArcade, "cheats", "cheats 0x8000", "cheats 0x0000"},
    {kTimeTrial, "track variant", "mirror 1 reverse 1", "mirror 0 reverse 0"},
    {kTimeTrial, "simulation", "simulation 0.400", "simulation 0.000"},
    // A time trial always keeps and races the best lap; the ghost rider
    // choice shows or hides its ghosts.
    {kTimeTrial, "ghost rider", "ghost 1 ghosts hidden", "ghosts shown"},
    {kTimeTrial, "cheats", "cheats 0x0004", "cheats 0x0000"},
    // The season's difficulty reaches its sessions through the simulation
    // level only: hard's base under 40% (easy's would give 0.400).
    {kPractice, "difficulty and simulation", "simulation 0.490", "simulation 0.000"},
};

// The races' settings lines, in order.
std::vector<std::string> SettingsLines(const std::string& log) {
    std::vector<std::string> out;
    const std::string tag = "Race: settings ";
    for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
        out.push_back(log.substr(at, log.find('\n', at) - at) + " ");
    }
    return out;
}

TEST(RaceSettingsRun, EveryOptionOfEverySetUpKindIsWhatTheRaceLoads) {
    TestSupport::GameProcess game;
    TestSupport::WriteSignedOnProfile(game.Folder(), "Bo");
    if (HasFatalFailure()) return;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_race_settings.txt";
    // Every track variant and cheat open; two bikes a race.
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend", "debugcheat/kiajkezrdurvt=1", "game/max_bikes=2"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-race-settings-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exit = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    ASSERT_EQ(exit, 0) << game.ReadFile("stderr.txt") << tail;

    const std::vector<std::string> lines = SettingsLines(log);
    ASSERT_EQ(lines.size(), size_t(kRaces)) << tail;
    for (i32 r = 0; r < kRaces; ++r) {
        EXPECT_NE(lines[size_t(r)].find(std::string("mode ") + kModes[r] + " "), std::string::npos) << lines[size_t(r)];
    }
    for (const Row& row : kRows) {
        const std::string& line = lines[size_t(row.race)];
        EXPECT_NE(line.find(std::string(row.chosen) + " "), std::string::npos)
            << kModes[row.race] << " " << row.option << ": " << line;
        EXPECT_EQ(line.find(std::string(row.fresh) + " "), std::string::npos)
            << kModes[row.race] << " " << row.option << ": " << line;
    }

    // The time trial's set-up as the player left it: its information panel
    // names the variants and the simulation (a dark box with light text).
    PngPicture tt;
    const std::string picture = game.Folder() + "fe_race_settings_tt.png";
    ASSERT_TRUE(TestSupport::ReadPng(picture, &tt));
    std::error_code ec;
    std::filesystem::copy_file(picture, std::string(VELKOR_BINARY_DIR) + "/fe_race_settings_tt.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    i32 light = 0, dark = 0;
    for (u32 y = u32(0.45f / 0.75f * f32(tt.height)); y < u32(0.6f / 0.75f * f32(tt.height)); ++y) {
        for (u32 x = u32(0.06f * f32(tt.width)); x < u32(0.42f * f32(tt.width)); ++x) {
            const u8* c = tt.At(x, y);
            light += c[0] + c[1] + c[2] > 600;
            dark += c[0] + c[1] + c[2] < 90;
        }
    }
    EXPECT_GT(light, 200);
    EXPECT_GT(dark, 2000);
}

}  // namespace race_settings_run_test
