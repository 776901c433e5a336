// The championship standings' paging: six rows a push, never past the last
// page, one page for a held push; and confirm before a tag race is over
// keeps the screen behind an alert.
#include <gtest/gtest.h>

#include "tests/hud/race_screens_fixture.h"

namespace champ_standings_test {

using HudTest::RaceScreensTest;

class StandingsTest : public RaceScreensTest {
protected:
    void SetUp() override {
        RaceScreensTest::SetUp();
        // The lambda captures nothing and reads the static held, so a test changes the answer just
        // by assigning held.
        StandingsScreen::Get().directionHeld = [] { return held; };
        held = false;
    }
    void TearDown() override {
        StandingsScreen::Get().directionHeld = nullptr;
        // source points at view_, a member of this fixture, so it is cleared before the fixture
        // and its view are destroyed.
        StandingsScreen::Get().source = nullptr;
        RaceScreensTest::TearDown();
    }
    void Open(i32 riders) {
        view_ = ChampStandings::View{};
        view_.used = riders;
        StandingsScreen::Get().source = &view_;
        ScreenParams p;
        StandingsScreen::Get().Enter(p);
        StandingsScreen::Scroll().Set(0, 0.0f);
    }
    // Returns what Input gave for the event, then runs 200 ticks so that whatever the push started
    // can play out before the next one; event 0 is a push with nothing pressed.
    i32 Push(u32 event) {
        ScreenParams p;
        const i32 result = StandingsScreen::Get().Input(p, event);
        for (i32 i = 0; i < 200; ++i) StandingsScreen::Get().Tick(p);
        return result;
    }
    static inline bool held = false;
    ChampStandings::View view_;
};

TEST_F(StandingsTest, DownPagesBySixAndStopsAtTheLastPage) {
    Open(20);
    // With 20 riders the offset goes 0, 6, 12; eight rows from 12 already reach the last rider (12
    // + 8 = 20), so the third push stays.
    const i32 targets[] = {6, 12, 12};
    for (const i32 t : targets) {
        held = false;
        Push(0);
        Push(ScreenEvent::kDown);
        EXPECT_EQ(StandingsScreen::Scroll().Target(), t);
    }
    Push(0);
    Push(ScreenEvent::kUp);
    EXPECT_EQ(StandingsScreen::Scroll().Target(), 6);
}

TEST_F(StandingsTest, EightRidersOrFewerNeverScroll) {
    Open(8);
    Push(ScreenEvent::kDown);
    EXPECT_EQ(StandingsScreen::Scroll().Target(), 0);
}

TEST_F(StandingsTest, AHeldPushMovesOnePage) {
    Open(20);
    held = true;
    // Only the first of the five pushes moves the page, 0 to 6; the next needs held cleared and an
    // empty push.
    for (i32 i = 0; i < 5; ++i) Push(ScreenEvent::kDown);
    EXPECT_EQ(StandingsScreen::Scroll().Target(), 6);
    held = false;
    Push(0);
    Push(ScreenEvent::kDown);
    EXPECT_EQ(StandingsScreen::Scroll().Target(), 12);
}

TEST_F(StandingsTest, ConfirmInAnUnfinishedTagRaceShowsTheAlertAndStays) {
    Open(20);
    GameSettings::scoringMode.Set(GameSettings::kScoreTag);
    GameSettings::tagMode.Set(2);
    RaceClock::phase = 9;
    // Answering -1 leaves the alert open, so the test can see it and then close it itself with
    // AnswerAlert.
    ScreenStack::SetAlertHandler([](const ScreenStack::Alert&) { return -1; });
    EXPECT_EQ(Push(ScreenEvent::kConfirm), ScreenResult::kNotHandled);
    EXPECT_TRUE(ScreenStack::AlertOpen());
    ScreenStack::AnswerAlert(0);
    RaceClock::phase = 10;
    EXPECT_EQ(Push(ScreenEvent::kConfirm), 0);
    // With tagMode 0, confirm is accepted even though the phase is back at 9.
    GameSettings::tagMode.Set(0);
    RaceClock::phase = 9;
    EXPECT_EQ(Push(0x1000), 0);
}

}  // namespace champ_standings_test
