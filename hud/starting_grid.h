// The starting grid before a championship race: twenty slots in five rows
// of four, staggered as a grid is, scrolling slowly up with five pauses; each
// slot the rider's number, name and qualifying time (the pole's, the gap to
// it for the others). Confirm, or the 2100th frame, closes it and the race
// start moves on.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

struct Bike;

namespace StartingGrid {

constexpr i32 kSlots = 20;
constexpr i32 kRows = 5;
constexpr i32 kSlotsPerRow = 4;
constexpr i32 kLastFrame = 2100;

// The player's slot for a season position (-1: none): the last slot
// without one, never past it.
i32 PlayerSlot(i32 position);
// The bike of each slot: the player's slot the first bike, the others the
// following bikes in bike order; empty bike slots are skipped and slots
// left over stay empty (null).
void Fill(Bike* const* bikes, i32 bikeCount, i32 playerSlot, const Bike* out[kSlots]);
// True when the scroll rests at this frame count.
bool Paused(i32 counter);

// Shows the screen (its callback ends the grid phase).
void Show();

}  // namespace StartingGrid

class StartingGridScreen : public FadingScreen {
public:
    StartingGridScreen();
    static StartingGridScreen& Get();

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    i32 counter = 0;
    f32 scrollY = 0.0f;
    // Where the page draws its slots from (a test sets them; null: the race).
    Bike* const* bikes = nullptr;
    i32 bikeCount = 0;
};
