// From the launcher to the game: a headless launcher script chooses a
// video mode and puts an action on another key; the game started
// afterwards in the same folder sets that mode and builds player 1's
// keyboard map with that key, and the game's pads, reading the same files,
// answer the key with the action.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "core/input/controller_config.h"
#include "core/input/controller_map_store.h"
#include "tests/core/input/pads_fixture.h"
#include "tests/launcher/launcher_fakes.h"
#include "tests/launcher/launcher_process.h"
#include "tests/support/game_process.h"
#include "tests/support/wait_limits.h"

namespace {

using LauncherTest::ReadAll;

// Sets up the machine, then: 800 x 600 without antialiasing, and shift up
// (the driving button's entry) on E for the keyboard, which is player 1's.
const char* const kScript =
    "click 1001\n"
    "click 1072\n"
    "choose 1010 800x600\n"
    "choose 1014 None\n"
    "ok\n"
    "ok\n"
    "click 1002\n"
    "choose 1101 Keyboard\n"
    "choose 1103 Shift Up\n"
    "choose 1104 E\n"
    "ok\n"
    "click 1004\n";

struct LauncherToGame : PadsFixture {
    // The launcher run in the game's folder with the script; its settings
    // file and the game's mapping file are left there.
    void RunLauncher() {
        const std::string program = game.Folder() + "launcher";
        LauncherTest::LauncherProcess::Install(program);
        LauncherTest::WriteAll(game.Folder() + "script.txt", kScript);
        LauncherTest::LauncherProcess launcher;
        ASSERT_TRUE(launcher.Start(program, {"--headless", game.Folder() + "script.txt"},
                                   {"VELKOR_INSTANCE_NAME=" + LauncherTest::UniqueInstanceName(), "LANG=C",
                                    "VELKOR_HEADLESS=1", "VELKOR_GFX=null", "VELKOR_GFX_PROFILE=full"},
                                   game.Folder() + "launcher_run"));
        ASSERT_EQ(launcher.Wait(TestSupport::kEndLimit), 0) << launcher.Errors();
        settings = ReadAll(game.Folder() + "velkor.cfg");
        controls = ReadAll(game.Folder() + "save/controls.cfg");
    }

    TestSupport::GameProcess game;
    std::string settings;
    std::string controls;
};

TEST_F(LauncherToGame, TheGameRunsInTheChosenModeAndAnswersTheChosenKey) {
    RunLauncher();
    ASSERT_NE(settings.find("vmode/width = 800\nvmode/height = 600\n"), std::string::npos) << settings;
    ASSERT_NE(settings.find("vmode/multisamples = 0\n"), std::string::npos) << settings;
    ASSERT_NE(settings.find("PCcontrol/0/count = 1\n"), std::string::npos) << settings;
    ASSERT_NE(controls.find("PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/17 = key 18\n"), std::string::npos)
        << controls;

    // The game, headless, reading the files: it sets the mode and player
    // 1's keyboard carries shift up on E beside S.
    ASSERT_TRUE(game.Start({"pc/input/report_controller=0"},
                           {"VELKOR_EXIT_AFTER_STEPS=30",
                            "VELKOR_INSTANCE_NAME=velkor-launcher-game-" + std::to_string(getpid())}));
    EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 0);
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_NE(log.find("Set vmode 800x600, c24, a8, z24, stencil8, aa=0,"), std::string::npos) << log;
    EXPECT_NE(log.find("Pad 0: keyboard, attached\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Pad 0: key 18 -> action 7\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Pad 0: key 31 -> action 7\n"), std::string::npos) << log;

    // The game's pads over the same files: E shifts up.
    for (std::size_t start = 0; start < settings.size();) {
        const std::size_t end = settings.find('\n', start);
        const std::string line = settings.substr(start, end - start);
        if (line.rfind("PCcontrol/", 0) == 0) {
            const std::size_t eq = line.find(" = ");
            Setting(line.substr(0, eq), line.substr(eq + 3));
        }
        start = end == std::string::npos ? settings.size() : end + 1;
    }
    Controls::InitActionFormat();
    Plat::Input::Init();
    ControllerMapStore& store = ControllerMapStore::Global();
    store.Clear();
    ASSERT_EQ(store.Parse(controls.data(), controls.size(), nullptr), 0);
    Pad pad;
    pad.Init(0);
    store.Clear();
    ASSERT_EQ(pad.devices.size(), 1u);
    EXPECT_EQ(pad.devices[0]->kind, InputDevice::Kind::Keyboard);
    Plat::Input::SetForeground(true);
    pad.Poll();
    for (int key : {0x12, 0x1F}) {  // E, and S still
        Key(key, true);
        pad.Poll();
        EXPECT_NE(pad.pressed & PadButton::kShiftUp, 0u) << key;
        Key(key, false);
        pad.Poll();
    }
    Key(0x11, true);  // W is the view, not a gear
    pad.Poll();
    EXPECT_EQ(pad.pressed & PadButton::kShiftUp, 0u);
    Key(0x11, false);
}

}  // namespace
