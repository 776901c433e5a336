// The per-step update of a full spline cursor: the skid pan's blend, the
// windowed search with its fall-back, the cross-section interpolated at the
// cursor, the lateral offset and lap counting across the start line.
#include <algorithm>
#include <cmath>

#include "track/spline.h"
#include "track/track.h"

namespace Spline {

namespace {

// A lap position relative to the start line past this is the lap's last
// quarter; below kFirstQuarter its first.
constexpr u16 kLastQuarter = 49153;
constexpr u16 kFirstQuarter = 16384;

f32 Distance2(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return Vec3::Dot(d, d);
}

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    return Vec3::Normalize(out, v);
}

f32 Mix(f32 a, f32 b, f32 t) { return a * (1.0f - t) + b * t; }
Vec3 Mix(const Vec3& a, const Vec3& b, f32 t) { return a * (1.0f - t) + b * t; }

// The sample fields between the segment's two samples, at t.
void Interpolate(SplinePos& c, const SplineSample& a, const SplineSample& b, f32 t) {
    c.centre = Mix(a.centre, b.centre, t);
    c.forward = Unit(Mix(a.forward, b.forward, t));
    c.negativeEdge = Mix(a.negativeEdge, b.negativeEdge, t);
    c.positiveEdge = Mix(a.positiveEdge, b.positiveEdge, t);
    c.linePoint = Mix(a.linePoint, b.linePoint, t);
    c.signedValue = Mix(a.signedValue, b.signedValue, t);
    c.lineDirection = Mix(a.lineDirection, b.lineDirection, t);
    c.channelA[0] = Mix(a.pairA[0], b.pairA[0], t);
    c.channelA[1] = Mix(a.pairA[1], b.pairA[1], t);
    c.channelB[0] = Mix(a.pairB[0], b.pairB[0], t);
    c.channelB[1] = Mix(a.pairB[1], b.pairB[1], t);
    c.channelC = Mix(a.byteC, b.byteC, t);
    c.interpolatedT = t;
}

// -1 at the negative-side edge, +1 at the positive-side edge.
f32 LateralOffset(const SplinePos& c, const Vec3& p) {
    const Vec3 side(-c.forward.z, 0.0f, c.forward.x);
    const f32 sideLength = Vec3::Length(side);
    const f32 lat = sideLength < 1e-6f ? 0.0f : Vec3::Dot(p - c.centre, side) / sideLength;
    if (lat < 0.0f) return c.negativeEdge < 0.0f ? -(lat / c.negativeEdge) : -1.0f;
    return c.positiveEdge > 0.0f ? lat / c.positiveEdge : 1.0f;
}

bool InSkidPan(const Vec3& p) {
    const Track* track = Track::current;
    return track && OrientedBox::AnyContains(p, track->skidPanBoxCount, track->skidPanBoxes);
}

i32 SkidPanEntrance() {
    const i32 entrance = Track::current->skidPanEntrance;
    return entrance >= 0 && entrance < count ? entrance : 0;
}

// Inside the skid pan the cursor is drawn from the track towards the pan's
// centre, fully so from 167 units off the entrance on.
u8 BlendTowardsSkidPan(SplinePos& c, const Vec3& p, bool useHint) {
    const Track& track = *Track::current;
    const i32 entrance = SkidPanEntrance();
    f32 s = std::sqrt(Distance2(samples[entrance].centre, p)) * 0.008f - 0.333f;
    if (s <= 1.0f) {
        if (FindNearest(c, p, useHint, true, nullptr) == 0) c.segment = entrance;
        s = std::max(s, 0.0f);
    } else {
        s = 1.0f;
        c.segment = entrance;
    }
    const f32 w = 1.0f - s;
    c.lateral *= w;
    c.centre = c.centre * w + track.skidPanCentre * s;
    c.forward = Unit(c.forward * w) + Unit(c.centre - p) * s;
    c.negativeEdge = w * c.negativeEdge + 4.0f * s;
    c.positiveEdge = w * c.positiveEdge + 4.0f * s;
    c.channelA[0] = w * c.channelA[0] + 255.0f * s;
    c.channelA[1] = w * c.channelA[1] + 255.0f * s;
    c.linePoint = c.centre;
    c.signedValue = 0;
    c.lineDirection = c.forward;
    c.channelB[0] = c.channelB[1] = c.channelC = 0;
    c.skidPan = 1;
    return 1;
}

}  // namespace

u8 FindNearest(SplinePos& c, const Vec3& p, bool useHint, bool noSkidPan, u8* crossedOnJump) {
    if (count < 1) return 0;
    if (!noSkidPan && InSkidPan(p)) return BlendTowardsSkidPan(c, p, useHint);
    c.skidPan = 0;

    // A cursor placed nowhere (or on a segment this spline does not have)
    // searches the whole spline.
    if (c.segment < 0 || c.segment >= count) useHint = false;
    i32 a = 0, b = 0;
    if (useHint && Distance2(samples[c.segment].centre, p) <= kReachSquared) {
        a = ((c.segment - 2) % count + count) % count;
        b = (c.segment + 3) % count;
    }
    c.t = 0;
    SegmentHit hit;
    if (!FindSegment(p, a, b, &hit) && (a == b || !FindSegment(p, 0, 0, &hit))) return 0;
    c.segment = hit.first;
    c.t = hit.t;
    if (Distance2(samples[hit.first].centre, p) > kReachSquared) useHint = false;

    const SplineSample& first = samples[hit.first];
    const SplineSample& next = samples[hit.next];
    Interpolate(c, first, next, hit.t);
    c.lateral = LateralOffset(c, p);

    const u16 position = LapPositionAt(first, next, hit.t);
    if (useHint) {
        const u16 before = u16(c.lapPosition - startLinePosition);
        const u16 after = u16(position - startLinePosition);
        if (before >= kLastQuarter && after < kFirstQuarter) {
            ++c.lapCounter;
            if (a == b && crossedOnJump) *crossedOnJump = 1;
        } else if (before < kFirstQuarter && after >= kLastQuarter) {
            --c.lapCounter;
        }
    }
    c.highestLap = std::max(c.highestLap, c.lapCounter);
    c.lapPosition = position;
    return useHint ? 1 : 0;
}

}  // namespace Spline
