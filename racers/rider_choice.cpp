// Choosing a row: every match of the request in table order, one drawn with
// the rider's own random state so that replays repeat the choice. The action
// table also keeps one memory for all riders: the row its last choice
// picked is never picked twice in a row while another row matches.
#include "racers/rider_choice.h"

#include "racers/animation/anim_clip.h"
#include "racers/rider.h"

namespace RiderChoice {
const RiderAnim* lastAction = nullptr;
}  // namespace RiderChoice

u32 Rider::NextRandom() { return random.Next(); }

void Rider::SetRow(const RiderAnim* newRow) {
    row = newRow;
    poseFrame = 0;
    if (row && RiderAnims::TableOf(row) == 2) player.BindClip(row->clip);
}

bool Rider::PlayPoseAnim(u32 flags, u8 checks, u8 evaluate) {
    const RiderAnim* matches[RiderAnims::kPoseCount];
    i32 n = 0;
    for (const RiderAnim& r : RiderAnims::Poses()) {
        if (RiderAnims::Matches(r, row, flags, -1, -1)) matches[n++] = &r;
    }
    if (n == 0) {
        row = nullptr;
        return false;
    }
    row = matches[NextRandom() % u32(n)];
    poseFrame = 0;
    RunState(checks, evaluate);
    return true;
}

bool Rider::PlayActionAnim(u32 flags, i32 from, i32 to, u8 checks, u8 evaluate, bool runNow) {
    const RiderAnim* matches[RiderAnims::kActionCount];
    i32 n = 0;
    for (const RiderAnim& r : RiderAnims::Actions()) {
        if (RiderAnims::Matches(r, row, flags, from, to)) matches[n++] = &r;
    }
    if (n == 0) {
        row = nullptr;
        return false;
    }
    i32 pick = i32(NextRandom() % u32(n));
    if (matches[pick] == RiderChoice::lastAction) pick = (pick + 1) % n;
    RiderChoice::lastAction = matches[pick];
    SetRow(matches[pick]);
    if (runNow) RunState(checks, evaluate);
    return true;
}
