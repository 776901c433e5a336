// The rider-differences overlay (the riders just ahead and just behind the
// viewport's rider, each with the gap to them) and the position tester (a
// black calibration rectangle, "overlays/pos_tester/show").
#pragma once

#include "core/types.h"

class HudOverlay;
struct Bike;

namespace RiderGaps {

HudOverlay* Overlay();
HudOverlay* PositionTester();

// A bike's progress as the race order counts it: the laps begun at the
// line x 65536 + its 16-bit way from the line round the lap.
i64 Progress(const Bike& bike);
// How many spline segments lie between two bikes, the shorter way round.
i32 SegmentsApart(const Bike& a, const Bike& b);
// The gap text from the viewer to other: "N Lap" past a lap, else a signed
// time (negative for a rider ahead); 0 within two segments.
void GapText(const Bike& viewer, const Bike& other, i32 raceFrame, char* out, u32 size);
// The nearest riders ahead and behind that are on the circuit (see
// hud/riders_shown.h); null when none.
void Neighbours(const Bike& viewer, const Bike** ahead, const Bike** behind);
// Whether the overlay shows in this race at all.
bool Shown();

}  // namespace RiderGaps
