// The starting grid: it closes by itself on frame 2100 after five pauses of
// the scroll, confirm closes it at once (also in a pause) and moves the
// start on, and its slots are filled from the bikes however few there are.
#include <gtest/gtest.h>

#include "tests/hud/race_screens_fixture.h"

namespace starting_grid_test {

using HudTest::RaceScreensTest;

class StartingGridTest : public RaceScreensTest {
protected:
    // One call is one frame of the screen, and event 0 is a frame without input. The screen is a
    // single shared object, so its counter and scroll carry on from call to call.
    i32 Input(u32 event) {
        ScreenParams p;
        return StartingGridScreen::Get().Input(p, event);
    }
};

TEST_F(StartingGridTest, WithoutInputItClosesOnFrame2100AfterFivePauses) {
    ScreenParams p;
    // This test enters the screen directly and not through StartingGrid::Show, so it hands over
    // the bikes itself before Enter.
    StartingGridScreen::Get().bikes = Bikes::table;
    StartingGridScreen::Get().bikeCount = Bikes::count;
    StartingGridScreen::Get().Enter(p);
    const f32 start = StartingGridScreen::Get().scrollY;
    i32 pauses = 0, pausedFrames = 0;
    bool wasPaused = false;
    // Runs frames 1 to 2099, none of which may close the screen. The call after the loop is frame
    // 2100.
    for (i32 frame = 1; frame < StartingGrid::kLastFrame; ++frame) {
        const f32 before = StartingGridScreen::Get().scrollY;
        ASSERT_EQ(Input(0), ScreenResult::kNotHandled) << frame;
        // Exact comparison works because a paused frame leaves scrollY untouched, while a moving
        // one changes it by about 0.001.
        const bool paused = StartingGridScreen::Get().scrollY == before;
        pausedFrames += paused;
        // Counts only the first frame of each standstill, so 99 still frames in a row make one
        // pause.
        pauses += paused && !wasPaused;
        wasPaused = paused;
    }
    EXPECT_EQ(Input(0), ScreenResult::kClose);
    EXPECT_EQ(pauses, 5);
    EXPECT_EQ(pausedFrames, 5 * 99);
    // Five pauses of 99 frames take 495 of the 2100, and the other 1605 move the scroll down by
    // 0.001 each, 1.605 in all.
    EXPECT_NEAR(start - StartingGridScreen::Get().scrollY, (2100 - 5 * 99) * 0.001f, 1e-3f);
    // The shared screen outlives this test, so it must not keep its pointer to the bikes.
    StartingGridScreen::Get().bikes = nullptr;
}

TEST_F(StartingGridTest, ConfirmClosesItDuringAPauseAndTheStartMovesOn) {
    RaceScreens::Init();
    GameSettings::phaseStartingGrid.Set(true);
    RaceClock::phase = RaceClock::kStartingGrid;
    RaceClock::timed = false;
    StartingGrid::Show();
    ScreenStack::Update();
    // The next Input call takes the counter one further, so this checks that the confirm below
    // falls in a pause.
    EXPECT_TRUE(StartingGrid::Paused(StartingGridScreen::Get().counter + 1));
    PauseActions::pendingPlayer = 0;
    EXPECT_EQ(Input(ScreenEvent::kConfirm), ScreenResult::kClose);
    const ScreenInstance* grid = ScreenStack::Active(1);
    ASSERT_NE(grid, nullptr);
    // Input was called on the screen directly, so the test runs the closing callback itself. It
    // passes a copy of the parameters because the callback takes the screen off the stack.
    ScreenParams params = grid->params;
    grid->callback(&params, ScreenResult::kClose);
    EXPECT_GT(RaceClock::phase, RaceClock::kStartingGrid);
    EXPECT_EQ(PauseActions::pendingPlayer, -1);
    EXPECT_FALSE(ScreenStack::IsClassShown(&StartingGridScreen::Get()));
}

TEST(StartingGridSlots, APlayerWithoutASeasonPositionStartsLast) {
    // A position of -1 means none and gives the last slot, 19. Positions past the grid, such as
    // 25, are held to 19 as well.
    EXPECT_EQ(StartingGrid::PlayerSlot(-1), 19);
    EXPECT_EQ(StartingGrid::PlayerSlot(0), 0);
    EXPECT_EQ(StartingGrid::PlayerSlot(7), 7);
    EXPECT_EQ(StartingGrid::PlayerSlot(25), 19);
}

TEST(StartingGridSlots, FewerBikesThanSlotsLeaveTheRestEmpty) {
    Bike bikes[6];
    for (i32 i = 0; i < 6; ++i) bikes[i].index = i;
    // An entrant-indexed table with holes, shorter than the grid.
    Bike* table[6] = {&bikes[0], &bikes[1], nullptr, &bikes[3], nullptr, &bikes[5]};
    const Bike* slots[StartingGrid::kSlots + 1];
    slots[StartingGrid::kSlots] = &bikes[2];  // past the grid: never written
    // The first bike of the table goes to the slot asked for, here 19. The others close up from
    // slot 0 in table order, and the holes at 2 and 4 use up no slot.
    StartingGrid::Fill(table, 6, 19, slots);
    EXPECT_EQ(slots[0], &bikes[1]);
    EXPECT_EQ(slots[1], &bikes[3]);
    EXPECT_EQ(slots[2], &bikes[5]);
    for (i32 k = 3; k < 19; ++k) EXPECT_EQ(slots[k], nullptr) << k;
    EXPECT_EQ(slots[19], &bikes[0]);
    EXPECT_EQ(slots[StartingGrid::kSlots], &bikes[2]);

    // With slot 1 kept for the first bike, the others go round it: bike 1 before it, bikes 3 and 5
    // after it.
    StartingGrid::Fill(table, 6, 1, slots);
    EXPECT_EQ(slots[0], &bikes[1]);
    EXPECT_EQ(slots[1], &bikes[0]);
    EXPECT_EQ(slots[2], &bikes[3]);
    EXPECT_EQ(slots[3], &bikes[5]);
    EXPECT_EQ(slots[4], nullptr);

    // Twenty bikes: the player's slot and the others in bike order.
    Bike full[20];
    Bike* all[20];
    for (i32 i = 0; i < 20; ++i) all[i] = &full[i];
    StartingGrid::Fill(all, 20, 19, slots);
    // The first bike stands last, so each of the others moves up one slot.
    for (i32 k = 0; k < 19; ++k) EXPECT_EQ(slots[k], &full[k + 1]);
    EXPECT_EQ(slots[19], &full[0]);
}

}  // namespace starting_grid_test
