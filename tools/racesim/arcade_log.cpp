/*
 * Writes the arcade rules' scoring events to a stream as they happen, and sums them up at the end.
 * StartArcadeLog hooks Heard into the rules' listener, and Heard counts and prints from the
 * globals held here. The listener is not given a step, so SetArcadeLogStep has to run before the
 * step whose events it labels. StopArcadeLog unhooks the listener but keeps the counts, so the
 * table can still be printed afterwards.
 */
#include "tools/racesim/arcade_log.h"

#include <algorithm>
#include <climits>

#include "race/state/arcade_rules.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tools/racesim/race_tally.h"

namespace RaceSim {

namespace arcade_log {

std::FILE* g_out = nullptr;
i32 g_banked = 0;
i32 g_forfeited = 0;
i32 g_step = 0;

void Heard(const Bike* bike, ArcadeEvent event, i32 slot, i32 points) {
    // A position bonus counts as banked; events other than these two and a forfeit get a line but
    // change neither count.
    if (event == ArcadeEvent::kBank || event == ArcadeEvent::kPositionBonus) ++g_banked;
    if (event == ArcadeEvent::kForfeit) ++g_forfeited;
    if (!g_out) return;
    std::fprintf(g_out, "arcade %-14s step %6d bike %2d slot %d points %d\n", ArcadeEventName(event),
                 g_step, bike ? bike->index : -1, slot, points);
}

}  // namespace arcade_log

void StartArcadeLog(std::FILE* out) {
    arcade_log::g_out = out;
    arcade_log::g_banked = arcade_log::g_forfeited = 0;
    ArcadeRules::listener = arcade_log::Heard;
}

void SetArcadeLogStep(int step) { arcade_log::g_step = step; }

void StopArcadeLog() {
    ArcadeRules::listener = nullptr;
    arcade_log::g_out = nullptr;
}

void PrintArcadeTable(std::FILE* out) {
    std::fprintf(out, "bike rider                   total  banked by slot 0..9                                   lost\n");
    i32 top = 0;
    bool any = false;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b || !b->arcade) continue;
        const ArcadeRules& r = *b->arcade;
        std::fprintf(out, "%4d %-22s %7d ", b->index, race_tally::RiderName(b), r.total);
        i32 lost = 0;
        for (i32 s = 0; s < ArcadeRules::kSlots; ++s) {
            std::fprintf(out, " %5d", r.banked[s]);
            lost += r.lost[s];
        }
        std::fprintf(out, " %7d\n", lost);
        // The first bike listed sets the top outright, so totals of -50 and -20 give -20, not the
        // 0 that top starts from.
        top = any ? std::max(top, r.total) : r.total;
        any = true;
    }
    std::fprintf(out, "arcade: %d banked, %d forfeited, top score %d\n", arcade_log::g_banked,
                 arcade_log::g_forfeited, top);
}

}  // namespace RaceSim
