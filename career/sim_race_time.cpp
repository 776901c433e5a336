/*
 * Estimates a race time by arithmetic alone for a rider looked up in a grid row. Compute finds the
 * rider's grid index, turns the circuit's two frame counts into milliseconds, blends them by
 * SkillLevel and adds noise and a grid penalty. Each successful call advances the shared random
 * sequence, so the same arguments can give another time.
 */
#include "career/sim_race_time.h"

#include <algorithm>
#include <cmath>

#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"

namespace SimRaceTime {

Random random;

namespace {

// Frames of the slow (T1) and the fast (T2) time of each circuit.
constexpr i32 kSlow[kCircuits] = {8216, 6146, 6693, 6183, 6941, 6892, 8615, 6018, 5055,
                                  7751, 5821, 7312, 7755, 8542, 6060, 6376, 5963, 0};
constexpr i32 kFast[kCircuits] = {6573, 4917, 5355, 4947, 5553, 5514, 6892, 4815, 4044,
                                  6201, 4657, 5850, 6204, 6834, 4848, 5101, 4771, 0};
// A grid place further back costs this many milliseconds.
constexpr i32 kGridPlaceMs = 750;
constexpr u32 kRandomMs = 500;

i32 FindAmong(const i32* row, i32 first, i32 id) {
    for (i32 i = 0; i < kGridSlots; ++i) {
        if (row[first + i] == id) return i;
    }
    return -1;
}

}  // namespace

i32 FindSlot(const i32* row, i32 id) { return FindAmong(row, kRowWords - kGridSlots, id); }

i32 FindGridIndex(const i32* row, i32 id) { return FindAmong(row, 1, id); }

i32 SkillLevel() { return std::clamp(i32(GameSettings::aiDifficulty.Get()) - 1, 0, 3); }

i32 Compute(const i32* row, i32 id) {
    const i32 g = FindGridIndex(row, id);
    if (g < 0) return g;
    const i32 c = row[0];
    if (c < 0 || c >= kCircuits) return -1;
    const i32 a = kSlow[c] * 1000 / 60;
    const i32 b = kFast[c] * 1000 / 60;
    const i32 k = SkillLevel();
    // Rows that fail the checks above have returned by now and leave the sequence untouched.
    random.state += u64(i64(MainLoop::stepCount));
    const i32 r = i32(random.Next() % kRandomMs);
    // Circuit 0 with k = 1: a = 136933, b = 109550, so the blend adds trunc(-27383 / 3) = -9127;
    // grid index 2 adds 1500.
    return a + i32(std::trunc(f64(b - a) * f64(k) / 3.0)) + r + kGridPlaceMs * g;
}

}  // namespace SimRaceTime
