// The championship standings after a championship race, and in the frontend
// between rounds: every rider of the season with position, name, points so
// far and the points the round just run gave, eight rows at a time, paged
// by six. Confirm hands 0 to the callback, unless a tag race is not over:
// then an alert says so and the screen stays.
#pragma once

#include "career/season_record.h"
#include "core/types.h"
#include "hud/row_scroll.h"
#include "ui/screen.h"

namespace ChampStandings {

constexpr i32 kEntries = 23;
constexpr i32 kVisibleRows = 8;
constexpr i32 kPage = 6;

// What the screen lists: the table in standings order, how many entries
// are used, the points each won this round, and the names.
struct View {
    StandingsEntry entries[kEntries];
    i32 used = 0;
    i32 won[kEntries] = {};
    const char* names[kEntries] = {};
    const char* championship = "";
    i32 playerRow = -1;  // the row of the local player's own rider
};

// The view of the first local player's season at its current round.
void FromSeason(View& view);

}  // namespace ChampStandings

class StandingsScreen : public FadingScreen {
public:
    StandingsScreen();
    static StandingsScreen& Get();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    ChampStandings::View view;
    // A view given from outside (the frontend, tests); null: the season's.
    const ChampStandings::View* source = nullptr;
    bool stickHeld = false;
    // Whether a local player's pad holds up or down (a test replaces it).
    bool (*directionHeld)() = nullptr;

    // The scroll (its target and current rows).
    static RowScroll& Scroll();
};
