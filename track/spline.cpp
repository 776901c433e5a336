// Searching the spline: the segment a point lies on, lap positions, the
// start line, the wrapped lap delta and the corner speed ahead.
#include "track/spline.h"

#include <algorithm>
#include <cmath>

namespace Spline {

namespace {

inline i32 Wrap(i32 index, i32 n) { return (index % n + n) % n; }

}  // namespace

bool FindSegment(const Vec3& p, i32 a, i32 b, SegmentHit* hit) {
    if (count < 1) return false;
    a = Wrap(a, count);
    b = Wrap(b, count);
    bool kept = false;
    f32 best = 0;
    i32 i = a;
    do {
        const i32 j = i + 1 == count ? 0 : i + 1;
        const SplineSample& first = samples[i];
        const SplineSample& next = samples[j];
        // Distances of p past the first sample's plane and before the next one's.
        const f32 dA = std::max(Vec3::Dot(p - first.centre, first.forward), 0.0f);
        const f32 dB = std::max(Vec3::Dot(next.centre - p, next.forward), 0.0f);
        if (dA > 0.0f) {
            const f32 t = dA / (dA + dB);
            const Vec3 q = next.centre * t + first.centre * (1.0f - t);
            const Vec3 off = p - q;
            const f32 d2 = Vec3::Dot(off, off);
            if (!kept || d2 < best) {
                kept = true;
                best = d2;
                hit->first = i;
                hit->next = j;
                hit->t = t;
            }
        }
        i = j;
    } while (i != b);
    return kept;
}

u16 LapPositionAt(const SplineSample& first, const SplineSample& next, f32 t) {
    const f32 from = first.lapFraction;
    // A segment across the spline's wrap continues past 1.
    const f32 to = from > next.lapFraction ? next.lapFraction + 1.0f : next.lapFraction;
    const f32 units = ((1.0f - t) * from + t * to) * 65536.0f;
    // Truncated toward zero and kept as 16 bits; a damaged file's NaN or
    // huge fraction gives 0 rather than an undefined conversion.
    if (!(std::fabs(units) < 2147483648.0f)) return 0;
    return u16(i32(units));
}

void SetStartLine(const Vec3& point) {
    SplinePos cursor;
    cursor.Set(point, false);
    startLinePosition = cursor.lapPosition;
    startSegment = cursor.segment;
    startPoint = point;
}

const SplineTurn* TurnAt(i32 index) { return turns && index >= 0 && u32(index) < turnCount ? &turns[index] : nullptr; }

f32 WrappedDelta(const SplinePos& cursor, u16 other) {
    return WrappedDeltaFrom(LapFraction(u16(cursor.lapPosition - startLinePosition)), other);
}

f32 CornerSpeedAhead(const SplinePos& cursor, f32) {
    f32 best = 1000.0f;
    if (count < 1) return best;
    for (i32 k = 2; k <= 24; ++k) {
        const i32 i = cursor.segment + k;
        const f32 c = Curvature3(samples[Wrap(i - 1, count)].linePoint, samples[Wrap(i, count)].linePoint,
                                 samples[Wrap(i + 1, count)].linePoint);
        const f32 v = std::min(7.0f * c, 1.0f);
        best = std::min(best, 30.0f + 40.0f * (1.0f - v));
    }
    return best;
}

}  // namespace Spline
