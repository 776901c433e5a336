// The stunt results at the end of an arcade race: for one bike (the first
// local player's, else the first bike) the points banked for each kind of
// stunt, finishing place first, and the total, until confirm (0 to the
// callback). The race background stands behind it.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

struct Bike;

class StuntResultsScreen : public FadingScreen {
public:
    // The slots listed: the place bonus and the eight stunt kinds.
    static constexpr i32 kRows = 9;

    StuntResultsScreen();
    static StuntResultsScreen& Get();

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The bike shown of a list: the first local player's, else the first;
    // null for an empty list.
    static Bike* Pick(Bike* const* bikes, i32 count);
    // A row's banked points and the total of the bike (zeros without one).
    static i32 Banked(const Bike* bike, i32 row);
    static i32 Total(const Bike* bike);

    Bike* bike = nullptr;
};

namespace StuntResults {
// Shows the screen with the arcade finish as its callback.
void Show();
}  // namespace StuntResults
