// The menus behind the main menu: the network menu's split-screen line by the pads
// connected, the extras' videos line and the game-mode menu's mini-games
// line.
#include <gtest/gtest.h>

#include "core/tweak/tweak_kinds.h"
#include "frontend/extras_menu.h"
#include "frontend/frontend_menus.h"
#include "frontend/frontend_state.h"
#include "frontend/network_menu.h"
#include "graphics/device_vars.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/ui/pad_events.h"
#include "ui/screen_stack.h"

namespace frontend_menus_test {

bool Open(const UiMenuItem* items, i32 i) { return UiMenu::Selectable(items[i]); }

const char* Words(TextId) { return "x"; }

class MenusTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        ScreenStack::Init(16);
    }
    void TearDown() override {
        NetworkMenu::padConnected = savedPads;
        Stop();
    }
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) ScreenStack::Update();
    }
    bool (*savedPads)(i32) = NetworkMenu::padConnected;
};

TEST_F(MenusTest, SplitScreenNeedsTwoConnectedPads) {
    NetworkMenu menu;
    for (int connected = 0; connected <= 4; ++connected) {
        static int count = 0;
        count = connected;
        NetworkMenu::padConnected = [](i32 pad) { return pad < count; };
        ScreenStack::ShowScreen(&menu, nullptr, NetworkMenu::Params(NetworkMenu::kSplitScreen), -1, 1, false);
        Updates(30);
        const UiMenuItem* items = NetworkMenu::Items();
        EXPECT_EQ(Open(items, NetworkMenu::kSplitScreen), connected >= 2) << connected;
        for (i32 i = 0; i < 4; ++i) EXPECT_TRUE(Open(items, i)) << connected;
        if (connected < 2) {
            EXPECT_NE(ScreenStack::Active(1)->params.Int(MenuScreen::kSelection), i32(NetworkMenu::kSplitScreen));
        }
    }
}

TEST_F(MenusTest, VideosAndMiniGamesShowOnlyWhenTheirSwitchIsOn) {
    const bool videos = Dx::videos.Get(), miniGames = Frontend::miniGamesUnlocked.Get();
    ExtrasMenu extras;
    GameModeMenuScreen gameModes;
    for (bool on : {false, true}) {
        Dx::videos.Set(on);
        Frontend::miniGamesUnlocked.Set(on);
        ScreenStack::ShowScreen(&extras, nullptr, ExtrasMenu::Params(0), -1, 1, false);
        Updates(30);
        EXPECT_EQ(Open(ExtrasMenu::Items(), ExtrasMenu::kVideos), on);
        ScreenStack::ShowScreen(&gameModes, nullptr, GameModeMenuScreen::Params(0), -1, 1, false);
        Updates(30);
        EXPECT_EQ(UiMenu::Count(GameModeMenuScreen::Items()), on ? 5 : 4);
    }
    Dx::videos.Set(videos);
    Frontend::miniGamesUnlocked.Set(miniGames);
}

}  // namespace frontend_menus_test
