/*
 * Ranks the bikes by race position. Sort gives each bike newly past the lap limit the next
 * finishing place, then rebuilds and sorts the list; Reset restarts both counts but leaves each
 * bike's raceResult, which must be 0 again before a new race.
 */
#include "race/race_order.h"

#include <algorithm>

#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/spline.h"

namespace RaceOrder {

Bike* order[20] = {};
i32 count = 0;
i32 finished = 0;

namespace {

// Ahead on the lap: the position relative to the start line.
u16 LapPlace(const Bike* b) { return u16(b->splinePos.lapPosition - Spline::startLinePosition); }

// Finishers lead, by place; the rest go by laps, then by position on the lap.
bool Ahead(const Bike* a, const Bike* b) {
    const bool fa = Bike::IsPastLapLimit(a), fb = Bike::IsPastLapLimit(b);
    if (fa != fb) return fa;
    if (fa) {
        if (a->raceResult != b->raceResult) return a->raceResult < b->raceResult;
        return a->index < b->index;
    }
    if (a->splinePos.lapCounter != b->splinePos.lapCounter) return a->splinePos.lapCounter > b->splinePos.lapCounter;
    // The u16 difference wraps: with the line at 60000, position 60010 gives 10 and 59990 gives
    // 65526.
    if (LapPlace(a) != LapPlace(b)) return LapPlace(a) > LapPlace(b);
    return a->index < b->index;
}

}  // namespace

void Reset() {
    finished = 0;
    count = 0;
}

void Sort() {
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        Bike* b = Bikes::table[i];
        if (b && b->raceResult == 0 && Bike::IsPastLapLimit(b)) b->raceResult = u32(++finished);
    }
    count = 0;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        if (Bikes::table[i]) order[count++] = Bikes::table[i];
    }
    std::stable_sort(order, order + count, Ahead);
}

}  // namespace RaceOrder
