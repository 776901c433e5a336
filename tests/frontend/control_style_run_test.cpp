// The control-style page reached from the main menu: the fixture profile
// "Bo" signs on in a private program folder, headless in lockstep, driven by
// tests/scripts/fe_control_style.txt. The style and rumble are changed, then
// the defaults restored through the question; the saved profile holds them
// and the log shows the rumble previews sent to the pad.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/profile_fixture.h"
#include "tests/support/wait_limits.h"
#include "tools/savetool/save_dump.h"

namespace control_style_run_test {

using TestSupport::PngPicture;

// Light text pixels over the band between the bars.
i32 Bright(const PngPicture& p) {
    i32 n = 0;
    for (u32 y = 100; y < 400; y += 2) {
        for (u32 x = 0; x < 640; x += 2) {
            const u8* c = p.At(x, y);
            n += c[0] + c[1] + c[2] > 600;
        }
    }
    return n;
}

TEST(ControlStyleRun, TheMainMenusOptionsReachThePageAndItsDefaultsAreRestoredAndSaved) {
    TestSupport::GameProcess game;
    TestSupport::WriteSignedOnProfile(game.Folder(), "Bo");
    if (HasFatalFailure()) return;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_control_style.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script, "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-control-style-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exit = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    ASSERT_EQ(exit, 0) << game.ReadFile("stderr.txt") << tail;
    // The change previews its rumble; the restore previews the default's.
    const size_t changed = log.find("Control style: rumble preview 0.3 on pad 0\n");
    const size_t restored = log.find("Control style: defaults restored (0 4 2)\n");
    const size_t preview = log.find("Control style: rumble preview 0.2 on pad 0\n", restored);
    EXPECT_NE(changed, std::string::npos) << tail;
    EXPECT_NE(restored, std::string::npos) << tail;
    EXPECT_LT(changed, restored);
    EXPECT_NE(preview, std::string::npos) << tail;

    const std::string saved = game.ReadFile("save/Player Bo/profile");
    std::string dump;
    ASSERT_TRUE(SaveDump::DumpBytes(reinterpret_cast<const u8*>(saved.data()), saved.size(), &dump));
    for (const char* line : {"\ncontrolMode = 0\n", "\ncontrolOption = 4\n", "\nrumble = 2\n"}) {
        EXPECT_NE(dump.find(line), std::string::npos) << line << dump.substr(0, 2000);
    }

    for (const char* g : {"fe_cs_changed", "fe_cs_question", "fe_cs_restored"}) {
        PngPicture picture;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + g + ".png", &picture)) << g;
        std::error_code ec;
        std::filesystem::copy_file(game.Folder() + g + ".png", std::string(VELKOR_BINARY_DIR) + "/" + g + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        EXPECT_GT(Bright(picture), 150) << g << ": the page's text shows";
    }
}

}  // namespace control_style_run_test
