// Small helpers the rider's state functions share: merging a pose row's
// frame, playing the clip player's next frame, frame arithmetic that keeps
// clip-less rows harmless, and the riding row "extreme".
#pragma once

#include "core/types.h"
#include "racers/rider.h"

namespace RiderPoseOps {

// A row's frame count; 0 when it has no clip.
u32 Frames(const RiderAnim* row);
// The last frame (frame count - 1) as a signed number: -1 with no clip.
i32 LastFrame(const RiderAnim* row);
// Merges frame (clamped to the clip) of a pose row; a row with no clip, or
// a clip made for another skeleton, is skipped.
void MergePose(Rider* r, const RiderAnim* row, u32 frame, f32 weight, bool mirror);
// While the player still plays, merges its next frame and returns true;
// false once it has finished (at once for a row with no clip).
bool PlayNext(Rider* r, f32 weight, bool mirror);
// The clip weight of a state that plays the player (1.0, or reduced while
// blendIn is set, which it clears).
f32 ClipWeight(Rider* r, f32 reduced);
// The current row's foot bits (both-feet or one-foot).
u32 Foot(const Rider* r);
// (value + 1) / 2 limited to 0..1.
f32 Half(f32 value);
const RiderAnim* PoseRow(i32 index);

enum PoseIndex : i32 {
    kBrake = 0,
    kExtreme = 1,
    kHighLow = 3,
    kEndo = 4,
    kWheelie = 5,
    kDonut = 10,
    kDonutAlt = 11,
};

}  // namespace RiderPoseOps
