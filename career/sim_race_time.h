// The finishing time of a championship rider the race did not run, worked
// out from the circuit and the rider's place on the season's grid: a slow and
// a fast time for the circuit, blended by the skill level, a random half
// second and three quarters of a second for each grid place.
//
// Grid rows (the career's, 41 words): the circuit index, the 20 roster
// riders in grid order, then 20 more words (the riders' slots).
#pragma once

#include "core/maths/random.h"
#include "core/types.h"

namespace SimRaceTime {

constexpr i32 kRowWords = 41;
constexpr i32 kGridSlots = 20;
constexpr i32 kCircuits = 18;

// The module's own sequence; each time worked out first adds the main loop's
// step counter to it.
extern Random random;

// The index 0..19 of id among the last 20 words of the row, -1 when absent.
i32 FindSlot(const i32* row, i32 id);
// The index 0..19 of id among words 1..20 (the grid order), -1 when absent.
i32 FindGridIndex(const i32* row, i32 id);
// The skill level k (0..3) the blend takes: the computer riders' difficulty
// less one, clamped. Not the second word of the profile's rider record: that
// word is the rider's nationality (0..41), and as a blend factor it would
// put a rider up to thirteen times the circuit's gap beyond its fast time
// (or, for nationality 0, always at the slow time). The difficulty the
// player chose is the skill the blend stands for.
i32 SkillLevel();
// The time in milliseconds of rider id on the row's grid: -1 (not raced)
// when the rider is not on the grid or the row's circuit is not one of the
// 18 the tables hold.
i32 Compute(const i32* row, i32 id);

}  // namespace SimRaceTime
