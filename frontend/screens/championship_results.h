// The championship results screen: a selector of the sixteen rounds across
// the top and below it the round's table in the caller's mode (0 the
// round's results with their times, 1 the standings after the round, 2 the
// points won in the round), seven rows at a time, the season's own rider
// highlighted.
//
// Words: 0 the season, 6 the round selection, 7 the table mode.
#pragma once

#include "career/season_record.h"
#include "core/types.h"
#include "ui/menu.h"
#include "ui/screen.h"

class ChampionshipResultsScreen : public FadingScreen {
public:
    enum Word : u32 { kSeason = 0, kRound = 6, kMode = 7 };
    static constexpr i32 kRows = 7;
    static constexpr i32 kScrollStep = 5;

    ChampionshipResultsScreen();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The classified rows of the selected round's table.
    i32 RowCount(const ScreenParams& params) const;

    UiMenuItem rounds[Season::kRounds + 1] = {};
    f32 roundScroll = 0.0f;
    i32 scrollTarget = 0;
    f32 scrollShown = 0.0f;
};
