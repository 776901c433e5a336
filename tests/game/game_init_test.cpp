// Game initialisation: its order, the first mode and the font it picks.
#include <gtest/gtest.h>

#include <string>

#include "core/tweak/command_line.h"
#include "game/game_init.h"
#include "game/main_loop.h"
#include "game/mode_switch.h"
#include "core/tweak/tweak_file.h"
#include "frontend/frontend_mode.h"
#include "minigames/minigame_modes.h"
#include "race/race_mode.h"
#include "tests/support/fake_clock.h"
#include "ui/font.h"

namespace {

// Checks start-up through its step table and through the mode it hands to the mode switch.
// InitSteps gives the table and its length; one test reads names at both ends, another picks out
// the font step and runs it alone. Settings go in through Tweak::ApplyLine and arguments through
// CommandLine::Parse, and tests that change them apply plain values again before they end.
TEST(GameInit, StepsRunInTheirOrder) {
    i32 count = 0;
    const Game::InitStep* steps = Game::InitSteps(&count);
    ASSERT_GT(count, 0);
    EXPECT_STREQ(steps[0].name, "file system");
    EXPECT_STREQ(steps[1].name, "settings file");
    EXPECT_STREQ(steps[count - 3].name, "mode heap");
    EXPECT_STREQ(steps[count - 2].name, "step time");
    EXPECT_STREQ(steps[count - 1].name, "first mode");
}

// Each row sets both inputs, then compares the update function EnterFirstMode leaves in
// ModeSwitch::update. An argument can win over the setting: start_mode=game alone expects the
// race, but with -host it expects the front end.
TEST(GameInit, FirstModeFollowsTheSettingAndTheCommandLine) {
    struct Case {
        const char* setting;
        std::vector<const char*> argv;
        MainLoop::ModeFn expectedUpdate;
    };
    const Case cases[] = {
        {"main/start_mode=frontend", {"velkor2"}, FrontendMode::Update},
        {"main/start_mode=game", {"velkor2"}, RaceMode::Update},
        {"main/start_mode=fish", {"velkor2"}, FishGame::Update},
        {"main/start_mode=beast", {"velkor2"}, BeastGame::Update},
        {"main/start_mode=pinball", {"velkor2"}, PinballGame::Update},
        {"main/start_mode=cupid", {"velkor2"}, CupidGame::Update},
        {"main/start_mode=game", {"velkor2", "-host"}, FrontendMode::Update},
        {"main/start_mode=attract", {"velkor2", "-connect", "10.0.0.1"}, FrontendMode::Update},
    };
    TestSupport::FakeClock clock;
    for (const Case& c : cases) {
        CommandLine::Parse(int(c.argv.size()), c.argv.data());
        Tweak::ApplyLine(c.setting, false, false);
        Game::EnterFirstMode();
        EXPECT_EQ(ModeSwitch::update, c.expectedUpdate) << c.setting << " " << c.argv.size();
    }
    // The last row leaves -connect parsed, so a bare command line replaces it before later tests
    // in this process.
    const char* plain[] = {"velkor2"};
    CommandLine::Parse(1, plain);
    Tweak::ApplyLine("main/start_mode=attract", false, false);
    MainLoop::update = nullptr;
    MainLoop::render = nullptr;
}

// The rows put a maximum size of 1024 on the large font's side and 512 on the small one's, except
// that language 17 gets the large font at 512 too.
TEST(GameInit, TheLargeFontNeedsLargeTexturesOrJapanese) {
    struct Case {
        const char* language;
        const char* maxSize;
        const char* font;
    };
    const Case cases[] = {
        {"language=9", "display/texture/maxsize=4096", "fonts/eurostile_bold_26pt"},
        {"language=9", "display/texture/maxsize=512", "fonts/small_eurostile_bold_26pt"},
        {"language=17", "display/texture/maxsize=512", "fonts/eurostile_bold_26pt"},
        {"language=7", "display/texture/maxsize=1024", "fonts/eurostile_bold_26pt"},
    };
    i32 count = 0;
    const Game::InitStep* steps = Game::InitSteps(&count);
    const Game::InitStep* fontStep = nullptr;
    for (i32 i = 0; i < count; ++i) {
        // The name is a C string, so it is wrapped to compare characters, not pointers.
        if (std::string(steps[i].name) == "font") fontStep = &steps[i];
    }
    ASSERT_NE(fontStep, nullptr);
    for (const Case& c : cases) {
        Tweak::ApplyLine(c.language, false, false);
        Tweak::ApplyLine(c.maxSize, false, false);
        fontStep->run();
        EXPECT_STREQ(Font::CurrentName(), c.font) << c.language << " " << c.maxSize;
    }
    Tweak::ApplyLine("language=0", false, false);
    Tweak::ApplyLine("display/texture/maxsize=4096", false, false);
}

}  // namespace
