// What a recording holds of a race: the whole race's keyframes (every
// bike's state, every bike's pad, the movable objects, then the race's own
// block: slipstreams, catch-up groups, clock and order) with the human
// riders' pad changes between them; and a ghost's (one bike, its pad).
#pragma once

#include <string>
#include <vector>

#include "core/memory/byte_buffer.h"
#include "core/types.h"

struct Bike;

class RaceKeyframe : public KeyframeBody {
public:
    u32 Flags() const override;
    i32 Frame() const override;
    void WriteState(ByteBuffer* buffer) override;
    bool ReadState(ByteBuffer* buffer, u32 flags, i32 frame, bool full) override;
    bool WriteFrame(ByteBuffer* buffer) override;
    bool ReadFrame(ByteBuffer* buffer) override;
    void BeforeKeyframe(ByteBuffer* buffer, u32 keyframe) override;
    u32 LargestState() const override;

    // The playback verifier: before each keyframe is read, the race as it
    // was played is written into a scratch block and compared with it.
    struct Verdict {
        i32 compared = 0;
        i32 matched = 0;
        // The first difference: the race frame, the bike (-1: the race's
        // own block or the header) and the byte offset in the keyframe.
        bool differs = false;
        i32 frame = 0;
        i32 bike = -1;
        u32 offset = 0;
        u32 bikeOffset = 0;  // from the start of that bike's record
    };
    bool verify = false;
    Verdict verdict;
    // Compares the present race with keyframe k of the buffer (true when
    // equal) and notes the first difference in the verdict.
    bool Compare(const ByteBuffer* buffer, u32 keyframe);
    // The game flags a keyframe restores (the playback's own flags stay).
    static constexpr u32 kPlaybackFlags = 0x10 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x2000 | 0x4000;
    // The race frames a keyframe may hold: a minute before the start to a
    // day after it.
    static constexpr i32 kEarliestFrame = -3600;
    static constexpr i32 kLatestFrame = 24 * 60 * 60 * 60;

private:
    // Where each bike's block starts in the body last written (offsets
    // from the keyframe), for naming the bike of a difference.
    u32 bikeStart_[21] = {};
};

class GhostKeyframe : public KeyframeBody {
public:
    Bike* bike = nullptr;
    u32 Flags() const override;
    i32 Frame() const override;
    void WriteState(ByteBuffer* buffer) override;
    bool ReadState(ByteBuffer* buffer, u32 flags, i32 frame, bool full) override;
    bool WriteFrame(ByteBuffer* buffer) override;
    bool ReadFrame(ByteBuffer* buffer) override;
    u32 LargestState() const override;
};

namespace ReplayKeyframe {
// What a keyframe holds and how the race runs from it, by number: raise it
// with every change to a state record (bike, body, rider, pad, placed
// objects, the race's own block) or to how a race step computes, so that
// recordings of the old layout are refused rather than played wrong.
constexpr u32 kSimulationVersion = 2;
// The fingerprint saved replays and ghosts carry: the version above with
// the sizes of the records it knows of.
u32 Fingerprint();
// The race keyframe body the replay uses.
RaceKeyframe& Race();
// True for a bike whose pad changes are recorded between keyframes (a
// local or remote human rider).
bool RecordsPad(const Bike* bike);
// Forgets the pads' last written states (a new recording).
void ResetPads();
// The race's keyframe body as it stands, written into out (the
// recording's pads are left as they were).
void Snapshot(std::vector<u8>* out);
}  // namespace ReplayKeyframe
