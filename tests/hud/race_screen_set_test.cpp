// The race's screen frame: the background follows the screens that want it
// one update late, the HUD fades out over ten updates under a screen that
// hides it, the end screen waits for an empty stack and is chosen by the
// game mode.
#include <gtest/gtest.h>

#include "tests/hud/race_screens_fixture.h"

namespace race_screen_set_test {

using HudTest::RaceScreensTest;

class RaceScreenSetTest : public RaceScreensTest {
protected:
    void Show(Screen& screen, ScreenCallback callback = nullptr) {
        ScreenStack::ShowScreen(&screen, callback, ScreenParams{}, -1, ScreenStack::kDefaultLayer, false);
    }
    bool BackgroundShown() { return ScreenStack::GetScreen(0) == &RaceScreens::Background::Get(); }
    void Updates(i32 n) {
        for (i32 i = 0; i < n; ++i) RaceScreens::Update();
    }
};

TEST_F(RaceScreenSetTest, TheBackgroundFollowsTheScreensThatWantItAnUpdateLate) {
    RaceScreens::Init();
    Show(RaceResultsScreen::Get());
    EXPECT_FALSE(BackgroundShown());
    RaceScreens::Update();
    EXPECT_TRUE(BackgroundShown());
    ScreenStack::CloseScreen(1);
    // Closing, the results no longer want it: the next update closes it.
    RaceScreens::Update();
    EXPECT_EQ(ScreenStack::Active(0), nullptr);
}

TEST_F(RaceScreenSetTest, TheHudFadesOutOverTenUpdatesUnderAScreenThatHidesIt) {
    RaceScreens::Init();
    RaceScreens::ShowBlank();
    Updates(9);
    EXPECT_GT(HudFade::Level(), 0.0f);
    RaceScreens::Update();
    EXPECT_EQ(HudFade::Level(), 0.0f);
    ScreenStack::CloseScreen(1);
    Updates(60);
    EXPECT_EQ(HudFade::Level(), 1.0f);
    // Leaving the race keeps it down without a screen.
    Game::flags |= Game::kFlagLeave;
    Updates(10);
    EXPECT_EQ(HudFade::Level(), 0.0f);
}

TEST_F(RaceScreenSetTest, TheEndScreenWaitsUntilNoScreenIsShown) {
    RaceScreens::Init();
    Finish(1, 6000);
    Show(PauseScreen::Get());
    Game::flags |= Game::kFlagLocalsFinished;
    RaceScreens::Update();
    EXPECT_FALSE(ScreenStack::IsClassShown(&RaceResultsScreen::Get()));
    ScreenStack::CloseScreen(1);
    Updates(40);
    EXPECT_TRUE(ScreenStack::IsClassShown(&RaceResultsScreen::Get()));
    // The pause stays shut while the results run.
    Race::ShowPauseScreen(0);
    EXPECT_FALSE(ScreenStack::IsClassShown(&PauseScreen::Get()));
}

TEST_F(RaceScreenSetTest, TheEndScreenByGameMode) {
    struct Case {
        u32 mode;
        const Screen* screen;  // null: none shown
        bool finishesAtOnce;
    };
    const Case cases[] = {
        {GameSettings::kModeQuickRace, &RaceResultsScreen::Get(), false},
        {GameSettings::kModeGpRace, &RaceResultsScreen::Get(), false},
        {GameSettings::kModeSplitScreen, &RaceResultsScreen::Get(), false},
        {GameSettings::kModeLan, &RaceResultsScreen::Get(), false},
        {GameSettings::kModeGpPractice, nullptr, false},
        {GameSettings::kModeNone, &RaceScreens::Blank::Get(), true},
        {GameSettings::kModeTimeTrial, &RaceScreens::Blank::Get(), true},
        {GameSettings::kModeDemo, &RaceScreens::Blank::Get(), true},
        // Their screens are not in the race yet: they finish at once.
        {GameSettings::kModeArcade, &RaceScreens::Blank::Get(), true},
        {GameSettings::kModeGpQualify, &RaceScreens::Blank::Get(), true},
        // A challenge's own end screens are not in the race yet either.
        {GameSettings::kModeTraining, &RaceScreens::Blank::Get(), true},
    };
    for (const Case& c : cases) {
        RaceScreens::Init();
        Game::flags = Game::kFlagRaceRunning;
        GameSettings::mode.Set(c.mode);
        RaceScreens::ShowEndScreen();
        EXPECT_EQ(ScreenStack::GetScreen(1), c.screen) << c.mode;
        EXPECT_EQ((Game::flags & Game::kFlagLeave) != 0, c.finishesAtOnce) << c.mode;
    }
}

TEST_F(RaceScreenSetTest, AChampionshipShowsItsStandingsAfterTheResults) {
    for (const bool standings : {false, true}) {
        RaceScreens::Init();
        Game::flags = Game::kFlagRaceRunning;
        GameSettings::mode.Set(GameSettings::kModeGpRace);
        HudTest::g_championshipStandings = standings;
        RaceScreens::ShowEndScreen();
        const ScreenInstance* results = ScreenStack::Active(1);
        ASSERT_NE(results, nullptr);
        ScreenParams params = results->params;
        results->callback(&params, 0);
        if (standings) {
            EXPECT_EQ(ScreenStack::GetScreen(1), &StandingsScreen::Get());
            EXPECT_FALSE(Game::flags & Game::kFlagLeave);
            const ScreenInstance* table = ScreenStack::Active(1);
            params = table->params;
            table->callback(&params, 0);
        }
        EXPECT_TRUE(Game::flags & Game::kFlagLeave) << standings;
        EXPECT_EQ(ScreenStack::GetScreen(1), &RaceScreens::Blank::Get());
    }
}

TEST_F(RaceScreenSetTest, AStartingGridPhaseWithoutItsScreenEndsAtOnce) {
    RaceScreens::Init();
    RaceClock::phase = RaceClock::kStartingGrid;
    RaceClock::timed = false;
    StartingGrid::Show();
    RaceScreens::Update();
    EXPECT_EQ(RaceClock::phase, RaceClock::kStartingGrid);
    ScreenStack::CloseClass(&StartingGridScreen::Get());
    Updates(40);
    EXPECT_NE(RaceClock::phase, RaceClock::kStartingGrid);
}

}  // namespace race_screen_set_test
