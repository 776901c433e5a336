// The menus behind the main menu: the championship menu's entries by the
// round's next step, the network menu's split-screen line by the pads
// connected, the extras' videos line and the game-mode menu's mini-games
// line.
#include <gtest/gtest.h>

#include "career/season_record.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/championship_menu.h"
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

TEST(ChampionshipMenuItems, EntriesOpenByTheRoundsNextStep) {
    // next state -> practice, qualifying, race, results open
    struct Case {
        i32 next;
        bool practice, qualifying, race, results;
    };
    const Case cases[] = {
        {0, true, true, true, false},  {1, true, true, true, false},   {2, true, true, true, false},
        {3, false, false, true, true}, {4, false, false, false, true}, {5, false, false, false, true},
    };
    Season season;
    season.roundIndex = season.roundCounter = 4;
    for (const Case& c : cases) {
        season.nextState = c.next;
        const UiMenuItem* items = ChampionshipMenu::ItemsFor(season);
        ASSERT_EQ(UiMenu::Count(items), ChampionshipMenu::kRoundItems);
        EXPECT_TRUE(Open(items, ChampionshipMenu::kMap)) << c.next;
        EXPECT_EQ(Open(items, ChampionshipMenu::kPractice), c.practice) << c.next;
        EXPECT_EQ(Open(items, ChampionshipMenu::kQualifying), c.qualifying) << c.next;
        EXPECT_EQ(Open(items, ChampionshipMenu::kRace), c.race) << c.next;
        EXPECT_EQ(Open(items, ChampionshipMenu::kResults), c.results) << c.next;
        EXPECT_TRUE(Open(items, ChampionshipMenu::kLeave)) << c.next;
    }
    // Another round than the season's own: map, standings, leave.
    season.roundIndex = 2;
    EXPECT_EQ(UiMenu::Count(ChampionshipMenu::ItemsFor(season)), ChampionshipMenu::kOtherItems);
}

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

TEST_F(MenusTest, TheChampionshipMenuStartsOnTheNextStepAndAnswersTheThirdButton) {
    Season season;
    season.roundIndex = season.roundCounter = 3;
    season.nextState = 2;
    ChampionshipMenu menu;
    ScreenStack::ShowScreen(&menu, nullptr, ChampionshipMenu::Params(&season, 0, -1), -1, 1, true);
    Updates(30);
    EXPECT_EQ(ScreenStack::Active(1)->params.Int(MenuScreen::kSelection), 2);
    static i32 result = 0;
    result = 0;
    ScreenStack::ShowScreen(&menu, [](ScreenParams*, i32 r) { result = r; },
                            ChampionshipMenu::Params(&season, 0, -1), -1, 1, false);
    Updates(30);
    UiTest::UpdateWithPress(ScreenEvent::kThird);
    EXPECT_EQ(result, ChampionshipMenu::kMoreOptions);
}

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
