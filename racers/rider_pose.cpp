/*
 * Merges clip frames into a rider's pose, either a chosen frame of a pose row or the next one from
 * the clip player; both reach ApplyFrame only when channel and bone counts agree.
 */
#include "racers/rider_pose.h"

#include <algorithm>

#include "racers/animation/anim_clip.h"

namespace RiderPoseOps {

u32 Frames(const RiderAnim* row) { return row && row->clip ? row->clip->frameCount : 0; }

i32 LastFrame(const RiderAnim* row) { return i32(Frames(row)) - 1; }

void MergePose(Rider* r, const RiderAnim* row, u32 frame, f32 weight, bool mirror) {
    // An empty clip must stop here, as frameCount - 1 below would wrap around.
    if (!row || !row->clip || row->clip->packed || row->clip->frameCount == 0) return;
    if (row->clip->channelCount != r->boneCount) return;
    const ChannelOutput* f = row->clip->Frame(std::min(frame, row->clip->frameCount - 1));
    if (f) r->ApplyFrame(f, weight, mirror);
}

bool PlayNext(Rider* r, f32 weight, bool mirror) {
    if (r->player.IsFinished()) return false;
    const ChannelOutput* f = r->player.Advance();
    if (f && r->player.channelCount == r->boneCount) r->ApplyFrame(f, weight, mirror);
    return true;
}

f32 ClipWeight(Rider* r, f32 reduced) {
    if (!r->blendIn) return 1.0f;
    // Cleared on reading, so the reduced weight lasts for one call.
    r->blendIn = 0;
    return reduced;
}

u32 Foot(const Rider* r) { return r->row ? r->row->Modifiers() & (RiderAnims::kBothFeet | RiderAnims::kOneFoot) : 0; }

f32 Half(f32 value) { return std::clamp((value + 1.0f) * 0.5f, 0.0f, 1.0f); }

// The index is not checked against the table.
const RiderAnim* PoseRow(i32 index) { return &RiderAnims::PoseTable()[index]; }

}  // namespace RiderPoseOps
