#include "racers/ghost_laps.h"

#include <algorithm>
#include <cstdint>

#include "racers/bike.h"
#include "track/spline.h"

namespace GhostLaps {

i32 LinesAhead(u16 ghostAlong, u16 firstAlong) {
    constexpr u16 kHalfLap = 0x8000;
    // The leader over the line has the smaller way round from it.
    if (ghostAlong < firstAlong && u16(ghostAlong - firstAlong) < kHalfLap) return 1;
    if (firstAlong < ghostAlong && u16(firstAlong - ghostAlong) < kHalfLap) return -1;
    return 0;
}

void TakeFirstBikesLap(Bike* ghost, const Bike& first) {
    const i32 on = LinesAhead(u16(ghost->splinePos.lapPosition - Spline::startLinePosition),
                              u16(first.splinePos.lapPosition - Spline::startLinePosition));
    i32 counted = first.splinePos.lapCounter, highest = first.splinePos.highestLap, lap = first.lapCounter;
    if (on != 0) {
        // As the bike's own count would stand there: one over the line has
        // reached that lap; one back before it keeps the lap it began.
        counted += on;
        highest = on > 0 ? std::max(highest, counted) : std::max(1, counted);
        lap = highest;
    }
    auto count = [](i32 v) { return i16(std::clamp(v, i32(INT16_MIN), i32(INT16_MAX))); };
    // (The limit is a replay's word: kept in range.)
    const i64 limit = i64(ghost->lapLimit) + i64(count(lap)) - i64(ghost->lapCounter);
    ghost->lapLimit = i32(std::clamp<i64>(limit, INT32_MIN, INT32_MAX));
    ghost->splinePos.lapCounter = count(counted);
    ghost->splinePos.highestLap = count(highest);
    ghost->lapCounter = count(lap);
}

}  // namespace GhostLaps
