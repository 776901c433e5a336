// The championship menu: what can be done next at a round of a running
// season. At the round the season has reached: the challenges, practice,
// qualifying, the race, restarting the weekend and the round's results,
// each open as the weekend goes on; at any other round: the challenges,
// the race from the grid and the results. Beside it the round's circuit and
// the season's standings.
//
// Words: 0 the season, 1 the items (set by the screen), 6 the selection,
// 12 the scroll (a float).
#pragma once

#include "core/types.h"
#include "ui/menu.h"
#include "ui/screen.h"

struct Season;

class ChampionshipMenuScreen : public FadingScreen {
public:
    enum Word : u32 { kSeason = 0, kItems = 1, kSelection = 6, kScroll = 12 };

    ChampionshipMenuScreen();

    // The items for the season as it stands (into the screen's tables).
    const UiMenuItem* ItemsFor(const Season& season);

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    UiMenuItem reached[7] = {};
    UiMenuItem other[4] = {};
};
