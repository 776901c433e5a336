// The menus behind the main menu: the network menu's split-screen line by the pads
// connected, the extras' videos line and the game-mode menu's mini-games
// line.
#include <gtest/gtest.h>

#include "career/player_profiles.h"
#include "career/progress.h"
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

// The videos line follows its switch; the mini-games line shows while its
// switch is on or the current player has a mini-game (a new profile has the
// speed game; a restart keeps what was won, the switch does not).
TEST_F(MenusTest, VideosAndMiniGamesShowOnlyWhenTheirSwitchIsOnOrAGameIsWon) {
    const bool videos = Dx::videos.Get(), miniGames = Frontend::miniGamesUnlocked.Get();
    PlayerProfile& player = PlayerProfiles::Get(PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0);
    const ProgressBits kept = player.record.progress;
    ExtrasMenu extras;
    GameModeMenuScreen gameModes;
    struct Case {
        bool on;
        i32 extra;  // the one mini-game the player has; -1 none
        bool line;
    };
    for (const Case& c : {Case{false, -1, false}, Case{true, -1, true}, Case{false, 0, true}, Case{false, 4, true}}) {
        Dx::videos.Set(c.on);
        Frontend::miniGamesUnlocked.Set(c.on);
        for (i32 e = 0; e < Progress::kExtras; ++e) Progress::SetExtra(player.record.progress, e, e == c.extra);
        ScreenStack::ShowScreen(&extras, nullptr, ExtrasMenu::Params(0), -1, 1, false);
        Updates(30);
        EXPECT_EQ(Open(ExtrasMenu::Items(), ExtrasMenu::kVideos), c.on);
        ScreenStack::ShowScreen(&gameModes, nullptr, GameModeMenuScreen::Params(0), -1, 1, false);
        Updates(30);
        EXPECT_EQ(UiMenu::Count(GameModeMenuScreen::Items()), c.line ? 5 : 4) << c.on << " " << c.extra;
    }
    player.record.progress = kept;
    Dx::videos.Set(videos);
    Frontend::miniGamesUnlocked.Set(miniGames);
}

}  // namespace frontend_menus_test
