// The circuit's placed objects as the race loads, resets, steps and draws
// them. A stand-in until the placed objects are built: the load names the
// file "instances/filename" points at in the log and places nothing.
#pragma once

struct TrackView;
struct ByteBuffer;

namespace Instances {
void Load();
void ResetAll();
// The per-step update: nothing to do.
void Nop();
void DrawAll(const TrackView& view);
// The movable objects' state in a replay keyframe: a count, then each
// object's record (instances_state.cpp). False when the record is bad.
void SaveState(ByteBuffer* buffer);
bool LoadState(ByteBuffer* buffer);
}  // namespace Instances
