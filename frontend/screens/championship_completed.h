// The championship completed screen: after the season's last race, the
// season's number, the player's final place and points, and the top five
// of the final standings (the player's own row highlighted). Only confirm
// leaves it.
//
// Words: 0 the season.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

struct Season;

class ChampionshipCompletedScreen : public FadingScreen {
public:
    static constexpr i32 kShownRows = 5;

    ChampionshipCompletedScreen();

    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The row (0..4) of the season's own rider among the five shown; -1
    // when it is not among them.
    static i32 HighlightedRow(const Season& season);
};
