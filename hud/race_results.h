// The results of a race: one row per rider that counts (place box, name,
// result by scoring mode: race time and gaps, tag share or stunt score) in
// a window of eight rows that pages by six. Ghost riders follow two blank
// rows, the second holding their heading. Confirm hands 0 to the callback.
#pragma once

#include "core/types.h"
#include "hud/row_scroll.h"
#include "ui/screen.h"

struct Bike;

namespace RaceResults {

constexpr i32 kMaxRows = 22;  // twenty bikes and the two blank rows
constexpr i32 kVisibleRows = 8;
constexpr i32 kPage = 6;

struct Row {
    const Bike* bike = nullptr;  // null: a blank row
    i32 place = 0;
};

// The rows and their count.
extern Row rows[kMaxRows];
extern i32 rowCount;

// Row order: blank rows after the others and before the ghosts, ghosts
// last, then by the scoring mode's key (the finish word, smaller first; the
// tag share or stunt score, larger first), then by bike index. Two blank
// rows are equal.
bool Before(const Row& a, const Row& b, i32 scoringMode);
// The rows of the bikes (the race's when null), sorted and placed.
void Build(Bike* const* bikes, i32 bikeCount, i32 scoringMode);
// The first page's target row for the first local player's row.
i32 InitialTarget(i32 playerRow, i32 count);
// The header over the rows: "%s - %s" with the circuit's name and the
// scoring mode's title.
void Header(char* out, u32 size, i32 scoringMode);
// Row i's result column: in the race by places the first row's race time,
// a lapped rider's laps behind ("%(%d)s" over the localised text), the
// others' gap to the first; the tag share or stunt score; else nothing.
void ResultText(i32 row, i32 scoringMode, char* out, u32 size);

}  // namespace RaceResults

class RaceResultsScreen : public FadingScreen {
public:
    RaceResultsScreen();
    static RaceResultsScreen& Get();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    bool firstInput = false;
    // Where the rows come from (a test sets them; null: the race's bikes).
    Bike* const* bikes = nullptr;
    i32 bikeCount = 0;
    // Whether a local player's pad holds up or down (a test replaces it).
    bool (*directionHeld)() = nullptr;

    // The scroll (its target and current rows).
    static RowScroll& Scroll();
};
