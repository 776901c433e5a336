#include "racers/race_order.h"

#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "race/state/race_end_settings.h"
#include "racers/bike.h"
#include "racers/bike_entrant.h"
#include "racers/bikes.h"
#include "track/spline.h"

namespace RaceOrder {

Bike* order[kMax] = {};
Bike* progress[kMax] = {};
Bike* bestLaps[kMax] = {};
i32 count = 0;

namespace {

// The position along the lap from the start line.
u16 Along(const Bike* b) { return u16(b->splinePos.lapPosition - Spline::startLinePosition); }

bool Finished(const Bike* b) { return Bike::IsPastLapLimit(b); }

// The slot of the race's bike table that holds b, -1 when none does (the
// pointer is compared, never followed: it may be a bike that is gone).
i32 SlotOf(const Bike* b) {
    for (i32 at = 0; b && at < Bikes::count && at < Bikes::kMax; ++at) {
        if (Bikes::table[at] == b) return at;
    }
    return -1;
}

// Keeps the bikes of the list that are still in the race in their order and
// adds the race's other bikes after them in index order; the places past
// them are emptied, so that no bike of an earlier race (or one gone from
// this one) lingers there for a keyframe to write.
void Refresh(Bike** list) {
    Bike* kept[kMax];
    i32 n = 0;
    bool in[Bikes::kMax] = {};
    for (i32 i = 0; i < count; ++i) {
        const i32 at = SlotOf(list[i]);
        if (at >= 0 && !in[at]) {
            in[at] = true;
            kept[n++] = list[i];
        }
    }
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        if (Bikes::table[i] && !in[i]) kept[n++] = Bikes::table[i];
    }
    for (i32 i = 0; i < n; ++i) list[i] = kept[i];
    for (i32 i = n; i < kMax; ++i) list[i] = nullptr;
}

// An element moves up only past the elements it goes strictly before: the
// order of the others stays, and nothing outside the list is touched.
template <typename Before>
void InsertionSort(Bike** list, i32 n, Before before) {
    for (i32 i = 1; i < n; ++i) {
        Bike* b = list[i];
        i32 j = i;
        while (j > 0 && before(b, list[j - 1])) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = b;
    }
}

bool FurtherAlong(const Bike* a, const Bike* b) {
    if (Along(a) != Along(b)) return Along(a) > Along(b);
    return a->index > b->index;
}

i32 BestLapOf(const Bike* b) { return b->lapTimer ? b->lapTimer->bestLap : -1; }

bool FasterBestLap(const Bike* a, const Bike* b) {
    const u32 la = u32(BestLapOf(a)), lb = u32(BestLapOf(b));
    if (la != lb) return la < lb;
    return a->index < b->index;
}

// 3. Where each bike's race ends.
void MoveFinishLines() {
    const i32 frame = RaceClock::frame;
    const u32 end = GameSettings::raceEnd.Get();
    for (i32 i = 0; i < count; ++i) {
        Bike* b = order[i];
        b->raceOrderIndex = i;
        LapTimer* t = b->lapTimer;
        if (end == GameSettings::kEndTimeLimit && t) {
            if (frame == t->endFrame) {
                b->lapLimit = b->lapCounter;
            } else if (frame < t->endFrame) {
                b->lapLimit = b->lapCounter + 1;
            }
        } else if (end == GameSettings::kEndNever) {
            b->lapLimit = b->lapCounter + 1;
            if (t) t->endFrame = frame + 1;
        }
    }
    if (count > 0 && Finished(order[0])) {
        bool won = false;
        for (i32 i = 0; i < count; ++i) won = won || order[i]->winner;
        if (!won) order[0]->winner = 1;
    }
    if (end != GameSettings::kEndLapCount) return;
    bool behindWinner = false;
    for (i32 i = 0; i < count; ++i) {
        Bike* b = order[i];
        if (behindWinner && !Finished(b)) b->lapLimit = b->lapCounter;
        behindWinner = behindWinner || b->winner;
    }
}

// 5. The displayed positions: two passes over the mode's order, the bikes
// in the classification first.
void GivePositions() {
    const u32 scoring = GameSettings::scoringMode.Get();
    const i32 frame = RaceClock::frame;
    Bike* byScore[kMax];
    Bike* const* list = order;
    if (scoring == GameSettings::kScoreTag) {
        for (i32 i = 0; i < count; ++i) byScore[i] = order[i];
        InsertionSort(byScore, count, [](const Bike* a, const Bike* b) { return a->tagScore > b->tagScore; });
        list = byScore;
    } else if (scoring == GameSettings::kScoreQualify) {
        list = bestLaps;
    }
    i32 position = 0;
    for (const bool out : {false, true}) {
        for (i32 i = 0; i < count; ++i) {
            Bike* b = list[i];
            if (BikeEntrant::IsOut(b) != out) continue;
            switch (scoring) {
                case GameSettings::kScoreTag:
                case GameSettings::kScoreQualify:
                    b->racePosition = position++;
                    break;
                case GameSettings::kScoreStunt: {
                    const i32 endFrame = b->lapTimer ? b->lapTimer->endFrame : 0;
                    if (out ? frame <= endFrame : frame >= endFrame) break;
                    if (!Finished(b)) b->racePosition = position;
                    ++position;
                    break;
                }
                default:
                    if (!Finished(b)) b->racePosition = position;
                    ++position;
                    break;
            }
        }
    }
    for (i32 i = 0; i < count; ++i) {
        Bike* b = order[i];
        if (Finished(b) && b->raceResult == 0) b->raceResult = u32(b->racePosition + 1);
    }
}

}  // namespace

i64 Key(const Bike* b) {
    if (Finished(b)) return i64(b->lapLimit + 1) << 16;
    return (i64(b->splinePos.lapCounter) << 16) + i64(Along(b));
}

bool Ahead(const Bike* a, const Bike* b) {
    if (Finished(a) && Finished(b)) {
        if (a->racePosition != b->racePosition) return a->racePosition < b->racePosition;
    } else {
        const i64 ka = Key(a), kb = Key(b);
        if (ka != kb) return ka > kb;
    }
    return a->index > b->index;
}

void Reset() {
    count = 0;
    for (Bike** list : {order, progress, bestLaps}) {
        for (i32 i = 0; i < kMax; ++i) list[i] = nullptr;
    }
}

void Sort() {
    Refresh(order);
    Refresh(progress);
    Refresh(bestLaps);
    i32 n = 0;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) n += Bikes::table[i] ? 1 : 0;
    count = n;
    InsertionSort(order, count, Ahead);
    InsertionSort(progress, count, FurtherAlong);
    MoveFinishLines();
    InsertionSort(bestLaps, count, FasterBestLap);
    GivePositions();
}

}  // namespace RaceOrder
