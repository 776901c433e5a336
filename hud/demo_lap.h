// The demo lap's panel ("game/phase/demo_lap", before a practice): the
// shown bike's gear and speed panels, the circuit's name large and its
// second line small, a framed logo panel, the circuit's outline with the
// turn the rider is in lit and the turns passed dimmed, and that turn's
// name.
#pragma once

#include "core/types.h"

class HudOverlay;
struct TrackOutline;

namespace DemoLap {

HudOverlay* Overlay();

// The circuit's outline the panel draws: every fifth sample of the
// circuit's racing spline, read when a practice loads (its arrays on the
// race's memory, forgotten with it). False, with no outline, when the
// spline is refused.
bool LoadOutline(const char* circuit);
void ForgetOutline();
// The loaded outline; null when none.
const TrackOutline* Outline();

// A run of spline points with one turn id: [start, end) round the loop.
struct TurnRun {
    i32 start = 0, end = 0, id = -1;
};
constexpr i32 kMaxRuns = 256;
// Unnamed runs shorter than this are folded into their neighbours.
constexpr i32 kShortestGap = 100;

// Cuts a loop of n points with turn ids into runs, starting at the first
// point after reference whose id differs from the reference point's; short
// unnamed runs collapse to their middle. Returns the count (0 for a loop
// of one id or no points); base and lastLength get the base point and the
// length of the last run.
i32 TurnRuns(const i32* ids, i32 n, i32 reference, TurnRun* runs, i32 maxRuns, i32* base, i32* lastLength);

// How a run shows for a rider at relative point p: 2 lit (the rider is in
// it), 1 passed, 0 not drawn.
struct RiderOnLap {
    i32 point = 0;          // relative to the base
    i32 lap = 0;            // the bike's lap count
    i32 lapsDone = 0;       // laps completed
    u16 fromStart = 0;      // 16-bit distance past the start line
};
i32 RunLook(const TurnRun& run, i32 base, i32 n, i32 lastLength, const RiderOnLap& rider);

// The gear the panel lights (1..6), 0 for none.
i32 LitGear(i32 gear);

}  // namespace DemoLap
