/*
 * Places a cursor on the loaded spline, starts its lap count and carries its state through a byte
 * buffer. Set turns a point into segment, fraction and lap position, with the current segment as
 * the hint for where to look. InitLapCount goes by the lap position already in the cursor and by
 * the spline's start line.
 */
#include "track/spline_pos.h"

#include "core/files/le_bytes.h"
#include "core/tweak/tweak_kinds.h"
#include "core/memory/byte_buffer.h"
#include "race/state/game_settings.h"
#include "track/spline.h"

void SplinePos::Reset() {
    segment = 0;
    lapPosition = 0;
}

u8 SplinePos::Set(const Vec3& point, bool useHint) {
    const i32 n = Spline::count;
    if (n < 1) return 0;
    bool hint = useHint && segment >= 0 && segment < n;
    i32 a = 0, b = 0;
    if (hint) {
        const Vec3 off = Spline::samples[segment].centre - point;
        if (Vec3::Dot(off, off) > Spline::kReachSquared) {
            hint = false;
        } else {
            // With 1000 samples and segment 1 this gives a = 999 and b = 4, so segments 999, 0, 1,
            // 2 and 3 are tried; b itself is left out.
            a = ((segment - 2) % n + n) % n;
            b = (segment + 3) % n;
        }
    }
    t = 0;
    Spline::SegmentHit hit;
    // A miss in the window is not retried over the whole spline, as FindNearest does; segment and
    // lapPosition then keep their old values, while t is already 0.
    if (!Spline::FindSegment(point, a, b, &hit)) return 0;
    segment = hit.first;
    t = hit.t;
    lapPosition = Spline::LapPositionAt(Spline::samples[hit.first], Spline::samples[hit.next], hit.t);
    return hint ? 1 : 0;
}

bool SplinePos::InitLapCount() {
    lapCounter = 0;
    // The 16-bit difference wraps: position 100 with the start line at 65000 gives 636, just past
    // the line.
    if (GameSettings::pitLaneStart.Get() && u16(lapPosition - Spline::startLinePosition) < 32767) {
        lapCounter = 1;
        highestLap = 1;
        return true;
    }
    highestLap = 1;
    return false;
}

void SplinePos::SaveState(ByteBuffer* buffer) const {
    if (u8* p = ByteBuffer::Write(buffer, 4, 0)) LeBytes::StoreU32(p, u32(segment));
    if (u8* p = ByteBuffer::Write(buffer, 2, 0)) LeBytes::StoreU16(p, u16(highestLap));
    if (u8* p = ByteBuffer::Write(buffer, 2, 0)) LeBytes::StoreU16(p, u16(lapCounter));
}

void SplinePos::LoadState(ByteBuffer* buffer) {
    const u8* p = ByteBuffer::Read(buffer, 4, 0);
    if (!p) return;
    // Replays and peers are outside input: a segment the spline does not
    // have would index past its samples.
    const i32 loaded = i32(LeBytes::LoadU32(p));
    // With -1 the next FindNearest searches the whole spline and counts no lap.
    segment = loaded >= 0 && loaded < Spline::count ? loaded : -1;
    if (!(p = ByteBuffer::Read(buffer, 2, 0))) return;
    highestLap = i16(LeBytes::LoadU16(p));
    if (!(p = ByteBuffer::Read(buffer, 2, 0))) return;
    lapCounter = i16(LeBytes::LoadU16(p));
}

BikeSplinePos::BikeSplinePos() {
    lateral = 0;
    centre = forward = linePoint = lineDirection = Vec3();
    negativeEdge = positiveEdge = signedValue = 0;
    InitLapCount();
    lapPosition = 0;
}
