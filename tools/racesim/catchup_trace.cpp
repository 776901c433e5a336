/*
 * Prints how the catch-up rules treat the computer riders over a race. Begin lists the groups and
 * start delays, Step follows the highest lap counter and prints the multipliers when it changes,
 * and End names the winner. Nothing in the race is altered.
 */
#include "tools/racesim/catchup_trace.h"

#include <algorithm>

#include "race/state/entrant.h"
#include "racers/ai/ai_controller.h"
#include "racers/ai_catchup.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace RaceSim {

void CatchupTrace::Begin() {
    const AiCatchup::State* s = AiCatchup::current;
    if (!s) {
        std::fprintf(out_, "catch-up: none\n");
        return;
    }
    std::fprintf(out_, "catch-up: level %.2f, %d groups\n", double(AiCatchup::Level()), int(s->groupCount));
    for (i32 g = 0; g < s->groupCount && g < AiCatchup::kMaxGroups; ++g) {
        const AiCatchup::Group& group = s->groups[g];
        std::fprintf(out_, "group %d: slots %d-%d members %d speed %.3f accel %.3f\n", int(g), int(group.firstSlot),
                     int(group.lastSlot), int(group.members), double(group.baseSpeed), double(group.baseAccel));
    }
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b || !b->ai) continue;
        std::fprintf(out_, "bike %d: slot %d group %d start delay %d\n", int(i),
                     int(b->entrant ? b->entrant->gridSlot : -1), int(b->ai->catchUpGroup), int(b->ai->startFrame));
    }
}

void CatchupTrace::Step() {
    i32 lap = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (Bikes::table[i]) lap = std::max(lap, i32(Bikes::table[i]->lapCounter));
    }
    // lap_ starts at -1 and lap at 0, so the first call prints whatever the counters hold. Later,
    // counters of 1, 2, 1 give lap 2, and a second bike reaching 2 prints nothing more.
    if (lap == lap_) return;
    lap_ = lap;
    std::fprintf(out_, "catch-up at lap %d:", int(lap));
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        // Begin lists each bike that has an AI; here it must also count as a computer rider at
        // this moment.
        if (!b || !b->ai || !Bike::IsComputer(b)) continue;
        std::fprintf(out_, " %d:%.3f/%.3f", int(i), double(b->ai->speedMultiplier), double(b->ai->accelMultiplier));
    }
    std::fprintf(out_, "\n");
}

void CatchupTrace::End() {
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        // The first flagged bike in table order is the one reported; its slot is -1 when it has no
        // entrant.
        if (!b || !b->winner) continue;
        std::fprintf(out_, "winner: bike %d from slot %d\n", int(i), int(b->entrant ? b->entrant->gridSlot : -1));
        return;
    }
    std::fprintf(out_, "winner: none\n");
}

}  // namespace RaceSim
