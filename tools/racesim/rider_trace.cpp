/*
 * Prints a bike rider's animation as it goes through its rows, one line per change, by comparing
 * the row pointer at each step with the one remembered from the step before. Begin writes the
 * header and calls Step itself for the state before the first step; later calls to Step belong
 * after the riders have moved. A bike that is missing or has no rider makes both methods return
 * without tracing.
 */
#include "tools/racesim/rider_trace.h"

#include <algorithm>
#include <cmath>

#include "racers/animation/skeleton.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/rider.h"

namespace RaceSim {

void RiderTrace::Begin() {
    i32 clips = 0;
    for (const RiderAnim& r : RiderAnims::Poses()) clips += r.clip ? 1 : 0;
    for (const RiderAnim& r : RiderAnims::Actions()) clips += r.clip ? 1 : 0;
    const Bike* bike = bike_ < Bikes::count ? Bikes::table[bike_] : nullptr;
    if (!bike || !bike->rider) {
        std::fprintf(out_, "rider %d: no such rider\n", bike_);
        return;
    }
    if (!Riders::skeleton || clips == 0) {
        std::fprintf(out_, "rider %d: no rider data (skeleton %s, %d of %d clips): rows change without poses\n", bike_,
                     Riders::skeleton ? "loaded" : "missing", clips, RiderAnims::kRowCount);
    } else {
        std::fprintf(out_, "rider %d: skeleton of %u bones, %d of %d clips, %d collision spheres\n", bike_,
                     Riders::skeleton->boneCount, clips, RiderAnims::kRowCount,
                     bike->rider->shape ? bike->rider->shape->count : 0);
    }
    std::fprintf(out_, "step  row\n");
    Step(-1);
}

f32 RiderTrace::FromBindPose(Rider* r) {
    if (r->boneCount == 0 || !r->skin) return 0.0f;
    r->MakeWorld();
    r->EnsureSkin();
    f32 most = 0.0f;
    // Entries 0, 4 and 8 are 1 in an identity matrix, the other nine 0, the last three of them the
    // shift. A bone only moved by 0.3 along one axis therefore gives 0.3.
    for (u32 b = 0; b < r->boneCount; ++b) {
        const f32* s = r->Skin(b);
        for (int i = 0; i < 12; ++i) most = std::max(most, std::fabs(s[i] - (i == 0 || i == 4 || i == 8 ? 1.0f : 0.0f)));
    }
    return most;
}

void RiderTrace::Step(i32 step) {
    const Bike* bike = bike_ < Bikes::count ? Bikes::table[bike_] : nullptr;
    if (!bike || !bike->rider) return;
    Rider* r = bike->rider;
    const bool off = r->row ? r->row->crashClass != 0 : RiderInputs::Fallen(bike);
    // The first step off the bike counts as 0, so a line comes at once and then at 30, 60 and so
    // on; back on the bike the count returns to -1.
    fallSteps_ = off ? fallSteps_ + 1 : -1;
    if (off && fallSteps_ % 30 == 0) {
        std::fprintf(out_, "%5d   lowest sphere %.3f above the ground, pose %.2f from the bind pose\n", step + 1,
                     r->LowestSphereClearance(), FromBindPose(r));
    }
    // started_ lets the first call through even without a row, when last_ is null too.
    if (started_ && r->row == last_) return;
    started_ = true;
    // A rider whose row ends keeps the pose its last row left.
    const RiderAnim* held = r->row ? nullptr : static_cast<const RiderAnim*>(last_);
    if (held) held_ = held;
    last_ = r->row;
    // A change to no row is counted as well.
    ++rows_;
    if (r->row) {
        std::fprintf(out_, "%5d %s (%s %d, category 0x%02X)\n", step + 1, r->row->name,
                     RiderAnims::TableOf(r->row) == 1 ? "pose" : "action", RiderAnims::IndexOf(r->row),
                     r->row->Category());
    } else if (held_) {
        std::fprintf(out_, "%5d (no row) held in the last frame of %s\n", step + 1,
                     static_cast<const RiderAnim*>(held_)->name);
    } else {
        std::fprintf(out_, "%5d (no row)\n", step + 1);
    }
}

}  // namespace RaceSim
