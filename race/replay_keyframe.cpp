/*
 * Turns the running race, or one ghost's bike, into bytes of a recording and back. A keyframe body
 * goes out as bikes, pads, placed objects and race block, and the readers take it back in exactly
 * that order, since nothing in the stream marks where a section starts. Between keyframes a frame
 * record carries just the human riders' pads. Both keyframe bodies share one table of pad states,
 * which each pad write or read moves on, so a write made only to look at the race must put that
 * table back afterwards. The verifier does this when it writes the race to scratch memory and
 * compares it with the recorded keyframe byte by byte.
 */
#include "race/replay_keyframe.h"

#include <cstring>
#include <vector>

#include "bike/bike_body.h"
#include "bike/bike_shape.h"
#include "core/files/fnv_hash.h"
#include "core/files/le_bytes.h"
#include "core/input/pads.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "physics/sphere_set_shape.h"
#include "racers/ai/ai_controller.h"
#include "racers/ai_catchup.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "track/effects/skids.h"
#include "track/instances.h"

namespace replay_keyframe {

// Each bike's pad as the recording last wrote or read it.
Pad g_pads[Bikes::kMax];

// The one body behind Race(); its verdict and bike offsets last from one recording to the next
// unless someone resets them.
RaceKeyframe g_race;

// What the recording keeps of each pad, saved around a scratch write.
struct KeptPads {
    PadState lastWritten[Bikes::kMax];
    PadState state[Bikes::kMax];
    u32 previousButtons[Bikes::kMax];
    // The copy is taken on construction, so the object must exist before the scratch write starts.
    // Nothing is put back on destruction: Restore has to be called.
    KeptPads() {
        for (i32 i = 0; i < Bikes::kMax; ++i) {
            lastWritten[i] = g_pads[i].lastWritten;
            state[i] = g_pads[i].state;
            previousButtons[i] = g_pads[i].previousButtons;
        }
    }
    void Restore() const {
        for (i32 i = 0; i < Bikes::kMax; ++i) {
            g_pads[i].lastWritten = lastWritten[i];
            g_pads[i].state = state[i];
            g_pads[i].previousButtons = previousButtons[i];
        }
    }
};

// The recorded fields of a pad state into the bike's controls (the sticks
// and triggers are the bike's own).
void TakeRecorded(PadState* into, const PadState& from) {
    into->buttons = from.buttons;
    into->steer = from.steer;
    into->secondAxis = from.secondAxis;
    into->accelerate = from.accelerate;
    into->brake = from.brake;
    into->extra[0] = from.extra[0];
    into->extra[1] = from.extra[1];
}

// Copies the bike's present controls into its pad slot first, because PadState::Write works from
// the slot and not from the bike. A full write is the one ReadPad must read with full set as well.
bool WritePad(Bike* bike, i32 index, ByteBuffer* buffer, bool full) {
    Pad& pad = g_pads[index];
    pad.state = bike->controls;
    pad.previousButtons = bike->previousControls.buttons;
    return PadState::Write(&pad, buffer, full);
}

bool ReadPad(Bike* bike, i32 index, ByteBuffer* buffer, bool full) {
    Pad& pad = g_pads[index];
    if (!PadState::Read(&pad, buffer, full)) return false;
    // After a jump the bike's old controls belong to another moment, so the previous buttons come
    // from the record.
    if (full) {
        TakeRecorded(&bike->controls, pad.state);
        bike->previousControls.buttons = pad.previousButtons;
    } else {
        // The old controls must be kept before the new ones go in. In the other order both would
        // be equal, and a button pressed in this frame would look as if it had been held already.
        bike->previousControls = bike->controls;
        TakeRecorded(&bike->controls, pad.state);
    }
    return true;
}

// Negative values go through u32 unchanged in their bits: -1 is stored as 0xFFFFFFFF, and ReadI32
// casts it back to -1.
void PutI32(ByteBuffer* b, i32 v) { ByteBuffer::PutU32(b, u32(v)); }
void PutF32(ByteBuffer* b, f32 v) {
    if (u8* p = ByteBuffer::Write(b, 4, 0)) LeBytes::StoreF32(p, v);
}

// The race's own block: what a step carries over outside the bikes.
void WriteRaceBlock(ByteBuffer* b) {
    Bikes::SaveSlipstream(b);
    const AiCatchup::State* groups = AiCatchup::current;
    PutI32(b, groups ? groups->groupCount : 0);
    if (groups) {
        // Every group of the array is written, also those past groupCount, so the rows take the
        // same space however many are in use: 4 bytes for members and 6 x 4 for the factors, 28
        // per group.
        for (const AiCatchup::Group& g : groups->groups) {
            PutI32(b, g.members);
            for (f32 v : {g.baseSpeed, g.catchUpGain, g.slowDownGain, g.baseAccel, g.leadPenalty, g.behindBoost})
                PutF32(b, v);
        }
    }
    // ReadRaceBlock takes these seven back by position as v[0] to v[6], so a change of order here
    // must be made there too.
    for (i32 v : {RaceClock::phase, RaceClock::phaseFrame, RaceClock::requestedPhase, i32(RaceClock::timed),
                  RaceClock::endFrame, i32(RaceClock::wipePending), i32(RaceClock::fromLights)})
        PutI32(b, v);
    for (i32 k = 0; k < LapTimer::kSplitBests; ++k) {
        const LapTimer::BestSplit split = LapTimer::GetBestSplit(k);
        PutI32(b, split.bike);
        PutI32(b, split.time);
    }
    PutI32(b, RaceOrder::count);
    for (Bike** list : {RaceOrder::order, RaceOrder::progress, RaceOrder::bestLaps}) {
        // Pointers mean nothing in a later run, so bikes are stored by index, with -1 for an empty
        // place. All kMax places are written, whatever the count.
        for (i32 i = 0; i < RaceOrder::kMax; ++i) PutI32(b, list[i] ? list[i]->index : -1);
    }
}

bool ReadI32(ByteBuffer* b, i32* v) {
    const u8* p = ByteBuffer::Read(b, 4, 0);
    if (p) *v = i32(LeBytes::LoadU32(p));
    return p != nullptr;
}

bool ReadF32(ByteBuffer* b, f32* v) {
    const u8* p = ByteBuffer::Read(b, 4, 0);
    if (p) *v = LeBytes::LoadF32(p);
    return p != nullptr;
}

// Each value is checked before it is used as an index, count or phase. Sections are applied as
// they are read, so after a false result the earlier ones already hold recorded values and the
// race can't be taken as unchanged.
bool ReadRaceBlock(ByteBuffer* b) {
    if (!Bikes::LoadSlipstream(b)) return false;
    i32 groupCount = 0;
    if (!ReadI32(b, &groupCount) || groupCount < 0 || groupCount > AiCatchup::kMaxGroups) return false;
    AiCatchup::State* groups = AiCatchup::current;
    if (groups) {
        groups->groupCount = groupCount;
        for (AiCatchup::Group& g : groups->groups) {
            if (!ReadI32(b, &g.members)) return false;
            for (f32* v : {&g.baseSpeed, &g.catchUpGain, &g.slowDownGain, &g.baseAccel, &g.leadPenalty,
                           &g.behindBoost}) {
                if (!ReadF32(b, v)) return false;
            }
        }
    } else if (groupCount != 0) {
        // With no catch-up state in this race there is nowhere to put group rows, and leaving them
        // unread would shift everything after them.
        return false;
    }
    i32 v[7];
    for (i32& x : v) {
        if (!ReadI32(b, &x)) return false;
    }
    if (v[0] < 0 || v[0] > RaceClock::kAllFinished || v[2] < 0 || v[2] > RaceClock::kAllFinished) return false;
    RaceClock::phase = v[0];
    RaceClock::phaseFrame = v[1];
    RaceClock::requestedPhase = v[2];
    RaceClock::timed = v[3] != 0;
    RaceClock::endFrame = v[4];
    RaceClock::wipePending = v[5] != 0;
    RaceClock::fromLights = v[6] != 0;
    // The splits are gathered first and set only when all have passed, so a bad bike index leaves
    // the best times as they were. An index of -1 is accepted as no bike.
    LapTimer::BestSplit splits[LapTimer::kSplitBests];
    for (LapTimer::BestSplit& split : splits) {
        if (!ReadI32(b, &split.bike) || !ReadI32(b, &split.time) || split.bike < -1 || split.bike >= Bikes::kMax)
            return false;
    }
    for (i32 k = 0; k < LapTimer::kSplitBests; ++k) LapTimer::SetBestSplit(k, splits[k]);
    i32 count = 0;
    if (!ReadI32(b, &count) || count < 0 || count > RaceOrder::kMax) return false;
    // All three lists are resolved to pointers before any is copied, so the order, the progress
    // and the best laps change together or not at all.
    Bike* lists[3][RaceOrder::kMax];
    for (auto& list : lists) {
        for (Bike*& entry : list) {
            i32 index = -1;
            if (!ReadI32(b, &index) || index < -1 || index >= Bikes::count) return false;
            entry = index >= 0 ? Bikes::table[index] : nullptr;
        }
    }
    RaceOrder::count = count;
    std::memcpy(RaceOrder::order, lists[0], sizeof lists[0]);
    std::memcpy(RaceOrder::progress, lists[1], sizeof lists[1]);
    std::memcpy(RaceOrder::bestLaps, lists[2], sizeof lists[2]);
    return true;
}

// The flags the race flow sets from the restored phase at a step's start.
u32 FlowFlags() { return RaceClock::phase >= RaceClock::kLocalsFinished ? u32(Game::kFlagLocalsFinished) : 0u; }

}  // namespace replay_keyframe

namespace ReplayKeyframe {

RaceKeyframe& Race() { return replay_keyframe::g_race; }

// The nine numbers are hashed as 36 little-endian bytes, so the result doesn't depend on the
// machine's byte order. The two halves of the 64-bit hash are then folded by xor: 0x00000001 and
// 0x00000003 would give 2. Adding, removing or reordering a part changes the result, and with it
// which recordings are accepted.
u32 Fingerprint() {
    const u32 parts[] = {kSimulationVersion,       ByteBuffer::kKeyframeHeader,  RigidBody::kStateSize,
                         BikeBody::kBodyStateSize, BikeShape::kStateSize,        SphereSetShape::kStateSize,
                         AiController::kSavedWords, u32(Bikes::kMax),            u32(LapTimer::kSplitBests)};
    u8 bytes[sizeof parts];
    for (size_t i = 0; i < sizeof parts / sizeof parts[0]; ++i) LeBytes::StoreU32(bytes + 4 * i, parts[i]);
    const u64 hash = FnvHash::Of(bytes, sizeof bytes);
    return u32(hash) ^ u32(hash >> 32);
}

// Recording and playback must get the same answer for each bike, as the frame records don't say
// whose pad comes next. A null bike or one without an entrant gives false.
bool RecordsPad(const Bike* bike) {
    return bike && bike->entrant &&
           (bike->entrant->kind == kEntrantLocalPlayer || bike->entrant->kind == kEntrantRemoteHuman);
}

void ResetPads() {
    for (Pad& pad : replay_keyframe::g_pads) {
        PadState::Clear(&pad.state);
        PadState::Clear(&pad.lastWritten);
        pad.previousButtons = 0;
    }
}

void Snapshot(std::vector<u8>* out) {
    namespace rk = replay_keyframe;
    // The body is written into a fixed 262144 bytes and then cut to the length used. WriteState is
    // called directly, so out holds no keyframe header.
    out->assign(0x40000, 0);
    ByteBuffer written;
    ByteBuffer::Attach(&written, out->data(), u32(out->size()));
    const rk::KeptPads kept;
    rk::g_race.WriteState(&written);
    kept.Restore();
    out->resize(written.writePos);
}

}  // namespace ReplayKeyframe

u32 RaceKeyframe::Flags() const { return Game::flags; }

i32 RaceKeyframe::Frame() const { return RaceClock::frame; }

void RaceKeyframe::WriteState(ByteBuffer* buffer) {
    namespace rk = replay_keyframe;
    const u32 start = buffer->writePos;
    for (i32 i = 0; i < Bikes::count; ++i) {
        // Offsets count from the start of the body, after the header. An empty slot gets the same
        // offset as the next one, and the entry after the last bike marks the end, so the 21
        // entries serve at most 20 bikes.
        bikeStart_[i] = buffer->writePos - start;
        if (Bikes::table[i]) Bike::SaveState(Bikes::table[i], buffer);
    }
    bikeStart_[Bikes::count] = buffer->writePos - start;
    // All bikes' pads are written here, computer riders' included, and in full. They lie past the
    // last bike offset, so Compare reports a difference in a pad with bike -1.
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (Bikes::table[i]) rk::WritePad(Bikes::table[i], i, buffer, true);
    }
    Instances::SaveState(buffer);
    rk::WriteRaceBlock(buffer);
}

// Returns false at the first section that fails, since the read position is then of no use for the
// next. The flags and the frame are set before the body is read, so a failure after that point
// leaves the race partly restored.
bool RaceKeyframe::ReadState(ByteBuffer* buffer, u32 flags, i32 frame, bool full) {
    namespace rk = replay_keyframe;
    // A race's frames run from the lights' countdown to a day of racing at
    // most: a keyframe outside is damaged (the step's counts would overflow).
    if (frame < kEarliestFrame || frame > kLatestFrame) return false;
    // Takes the recorded flags except the playback's own, which stay as they are now. With 0x11
    // recorded and 0x80 set at present, 0x10 is dropped and 0x80 kept, giving 0x81.
    Game::flags = (flags & ~kPlaybackFlags) | (Game::flags & kPlaybackFlags);
    RaceClock::frame = frame;
    // A seek jumps: every camera cuts to its new picture instead of
    // sweeping there from the old one.
    if (full) Cameras::snapAll = 1;
    bool ok = true;
    for (i32 i = 0; i < Bikes::count && ok; ++i) {
        if (Bikes::table[i]) ok = Bike::LoadState(Bikes::table[i], buffer, full);
    }
    for (i32 i = 0; i < Bikes::count && ok; ++i) {
        // The pads are read as full even when the argument is false, because WriteState wrote them
        // so.
        if (Bikes::table[i]) ok = rk::ReadPad(Bikes::table[i], i, buffer, true);
    }
    // A restored state leaves no trail open: the marks start afresh.
    if (full) Skids::ResetAll();
    // The race block must be in before the flow flag is worked out below, as that flag depends on
    // the restored phase.
    if (!(ok && Instances::LoadState(buffer) && rk::ReadRaceBlock(buffer))) return false;
    // The flow raises "every local player has finished" from the phase at
    // the start of each step, before a keyframe is read: a keyframe written
    // at the end of the step that reached the phase does not hold it yet.
    Game::flags = (Game::flags & ~u32(Game::kFlagLocalsFinished)) | rk::FlowFlags();
    return true;
}

// Bikes go in table order and without an index, so ReadFrame has to walk the same table with the
// same test.
bool RaceKeyframe::WriteFrame(ByteBuffer* buffer) {
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* b = Bikes::table[i];
        if (ReplayKeyframe::RecordsPad(b) && !replay_keyframe::WritePad(b, i, buffer, false)) return false;
    }
    return true;
}

bool RaceKeyframe::ReadFrame(ByteBuffer* buffer) {
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* b = Bikes::table[i];
        if (ReplayKeyframe::RecordsPad(b) && !replay_keyframe::ReadPad(b, i, buffer, false)) return false;
    }
    return true;
}

// Counts only the bikes in the table at the time of the call, so it must be asked again once the
// field has changed.
u32 RaceKeyframe::LargestState() const {
    u32 n = ByteBuffer::kKeyframeHeader + 1024;
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (Bikes::table[i]) n += Bike::LargestState(Bikes::table[i]) + 20 + 32;
    }
    return n;
}

// Writes the present race as a keyframe of its own and compares it with the recorded one. That
// write also refreshes the bike offsets used below to name the bike. The scratch memory is static
// to save allocating it at each keyframe, so two calls must not overlap.
bool RaceKeyframe::Compare(const ByteBuffer* buffer, u32 keyframe) {
    static std::vector<u8> scratch;
    scratch.assign(buffer->size, 0);
    ByteBuffer written;
    ByteBuffer::Attach(&written, scratch.data(), u32(scratch.size()));
    // The pads' last written states belong to the recording: the scratch
    // write must not move them.
    const replay_keyframe::KeptPads kept;
    const bool wrote = ByteBuffer::WriteKeyframe(&written, this);
    kept.Restore();
    ++verdict.compared;
    const u32 next = ByteBuffer::KeyframeNext(buffer, keyframe);
    const u32 recordedEnd = next != 0 ? ByteBuffer::KeyframeEnd(buffer, keyframe) : ByteBuffer::ReadLimit(buffer);
    (void)recordedEnd;
    // This value stands for no difference found; a scratch write that failed counts as a
    // difference at byte 0.
    u32 differ = 0xFFFFFFFFu;
    if (!wrote) {
        differ = 0;
    } else {
        const u8* recorded = buffer->data + keyframe;
        const u32 room = ByteBuffer::ReadLimit(buffer) - keyframe;
        const u32 n = written.writePos;
        // The header: the flags the playback leaves alone are not compared.
        const u32 flagsA = LeBytes::LoadU32(recorded) & ~kPlaybackFlags & ~u32(Game::kFlagLocalsFinished);
        // The locals-finished flag is masked on both sides, because a keyframe written at the end
        // of the step that reached the phase may lack it.
        const u32 flagsB = LeBytes::LoadU32(scratch.data()) & ~kPlaybackFlags & ~u32(Game::kFlagLocalsFinished);
        if (flagsA != flagsB) {
            differ = 0;
        } else if (n > room) {
            // The present state is longer than what can be read from the recording. The difference
            // is put where the recording ends, so with 900 bytes left and 1000 written it is 900,
            // and nothing beyond is read.
            differ = room;
        } else {
            // Starts at 4 because the first four bytes are the flags, compared above with their
            // mask.
            for (u32 i = 4; i < n; ++i) {
                // The header's links are the recording's own.
                if (i >= 12 && i < ByteBuffer::kKeyframeHeader) continue;
                if (recorded[i] != scratch[i]) {
                    differ = i;
                    break;
                }
            }
        }
    }
    if (differ == 0xFFFFFFFFu) {
        ++verdict.matched;
        return true;
    }
    // Only the first difference is kept, since later ones often just follow from it; they still
    // raise the compared count.
    if (!verdict.differs) {
        verdict.differs = true;
        verdict.frame = ByteBuffer::KeyframeFrame(buffer, keyframe);
        verdict.offset = differ;
        verdict.bike = -1;
        const u32 body = differ >= ByteBuffer::kKeyframeHeader ? differ - ByteBuffer::kKeyframeHeader : 0;
        for (i32 i = 0; i < Bikes::count && differ >= ByteBuffer::kKeyframeHeader; ++i) {
            // With bikes starting at 0, 400 and 900, a difference at body byte 450 falls to bike 1
            // at its byte 50. An empty slot starts and ends at the same offset, so it can't match.
            if (body >= bikeStart_[i] && body < bikeStart_[i + 1]) {
                verdict.bike = i;
                verdict.bikeOffset = body - bikeStart_[i];
            }
        }
    }
    return false;
}

void RaceKeyframe::BeforeKeyframe(ByteBuffer* buffer, u32 keyframe) {
    if (!verify) return;
    // Read before Compare, which may set it: the first difference is logged once, while each match
    // gets a line.
    const bool differed = verdict.differs;
    if (Compare(buffer, keyframe)) {
        Log::Printf("Replay: keyframe at race frame %d matched (%d/%d)\n", int(ByteBuffer::KeyframeFrame(buffer, keyframe)),
                    int(verdict.matched), int(verdict.compared));
    } else if (!differed) {
        Log::Printf("Replay: the playback differs at race frame %d: bike %d, byte %u of the keyframe\n",
                    int(verdict.frame), int(verdict.bike), unsigned(verdict.offset));
    }
}

u32 GhostKeyframe::Flags() const { return Game::flags; }

i32 GhostKeyframe::Frame() const { return RaceClock::frame; }

// The pad goes into the slot of the bike's own index, in the same table the race body uses.
void GhostKeyframe::WriteState(ByteBuffer* buffer) {
    if (!bike) return;
    Bike::SaveState(bike, buffer);
    replay_keyframe::WritePad(bike, bike->index, buffer, true);
}

// The recorded flags and frame are passed over: the ghost rides in a race that keeps its own clock
// and flags, and only the bike and its pad are restored.
bool GhostKeyframe::ReadState(ByteBuffer* buffer, u32, i32, bool full) {
    if (!bike) return false;
    return Bike::LoadState(bike, buffer, full) && replay_keyframe::ReadPad(bike, bike->index, buffer, true);
}

// The ghost's pad is recorded whatever kind of entrant rides the bike; without a bike the answer
// is false.
bool GhostKeyframe::WriteFrame(ByteBuffer* buffer) {
    return bike && replay_keyframe::WritePad(bike, bike->index, buffer, false);
}

bool GhostKeyframe::ReadFrame(ByteBuffer* buffer) {
    return bike && replay_keyframe::ReadPad(bike, bike->index, buffer, false);
}

u32 GhostKeyframe::LargestState() const {
    return ByteBuffer::kKeyframeHeader + (bike ? Bike::LargestState(bike) : 0) + 64;
}
