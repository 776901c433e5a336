// The race options menu end to end: the fixture profile "Bo" signs on in a
// private program folder, headless in lockstep, driven by
// tests/scripts/fe_rules.txt. The single race's options change the race
// length and the simulation (saved in the profile's set-up), open the
// cheats menu, and the time trial's ghost load says there is no ghost; yes
// saves the player's ghost of the circuit. A new profile made as a copy of
// Bo on the sign-on screen takes that ghost along.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/profile_fixture.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/wait_limits.h"
#include "tools/savetool/save_dump.h"

namespace race_options_run_test {

using TestSupport::PngPicture;

void WriteFixture(const std::string& gameFolder) { TestSupport::WriteSignedOnProfile(gameFolder, "Bo"); }

// Pixels brighter than a dark backdrop over the middle band.
i32 Bright(const PngPicture& p) {
    i32 n = 0;
    for (u32 y = 120; y < 360; y += 2) {
        for (u32 x = 0; x < 640; x += 2) {
            const u8* c = p.At(x, y);
            n += c[0] + c[1] + c[2] > 450;
        }
    }
    return n;
}

TEST(RaceOptionsRun, LengthAndSimulationAreSavedTheCheatsOpenNoGhostIsSaidThenSavedAndACopyTakesIt) {
    TestSupport::GameProcess game;
    WriteFixture(game.Folder());
    if (HasFatalFailure()) return;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_rules.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script, "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-race-options-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exit = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    ASSERT_EQ(exit, 0) << game.ReadFile("stderr.txt") << tail;
    EXPECT_NE(log.find("rules test done"), std::string::npos) << tail;
    EXPECT_NE(log.find("Frontend: race options of kind 0, 5 entries"), std::string::npos) << tail;
    EXPECT_NE(log.find("1 CheatsMenu Start"), std::string::npos) << tail;
    EXPECT_NE(log.find("Frontend: no ghost lap for "), std::string::npos) << tail;
    EXPECT_NE(log.find("Frontend: ghost of Harrowmere Park saved"), std::string::npos) << tail;
    const std::string ghost = game.ReadFile("save/Player Bo/ghost0");
    EXPECT_FALSE(ghost.empty()) << "the ghost's file";

    // The copy of Bo has Bo's ghost, both its files, to the byte; and the
    // record of the copy under its own name.
    EXPECT_NE(log.find("Sign-on: new profile Bo Two"), std::string::npos) << tail;
    EXPECT_NE(log.find("Sign-on: 1 ghost lap copied from Bo\n"), std::string::npos) << tail;
    EXPECT_EQ(game.ReadFile("save/Player Bo Two/ghost0"), ghost);
    EXPECT_FALSE(game.ReadFile("save/Player Bo/ghost0_").empty()) << "the ghost's data";
    EXPECT_EQ(game.ReadFile("save/Player Bo Two/ghost0_"), game.ReadFile("save/Player Bo/ghost0_"));
    const std::string copied = game.ReadFile("save/Player Bo Two/profile");
    std::string copiedDump;
    ASSERT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(copied.data()), copied.size(), &copiedDump));
    EXPECT_NE(copiedDump.find("\"Bo Two\""), std::string::npos) << copiedDump.substr(0, 1000);

    const std::string saved = game.ReadFile("save/Player Bo/profile");
    std::string dump;
    ASSERT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(saved.data()), saved.size(), &dump));
    EXPECT_NE(dump.find("raceLength 3 simulation 5 "), std::string::npos) << dump.substr(0, 3000);

    for (const char* g : {"fe_rules_options", "fe_rules_cheats", "fe_rules_ghost", "fe_rules_copy"}) {
        const std::string path = game.Folder() + g + ".png";
        PngPicture picture;
        ASSERT_TRUE(TestSupport::ReadPng(path, &picture)) << g;
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(VELKOR_BINARY_DIR) + "/" + g + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        EXPECT_GT(Bright(picture), 200) << g << ": the menu's text shows";
    }
}

}  // namespace race_options_run_test
