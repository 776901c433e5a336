/*
 * Turns revs, speed and gear into what the cockpit draws. NeedleAngle interpolates between rev
 * points and NeedleTip makes that angle an end point, while Cells splits speed and gear into
 * digits and DigitSegments gives their lit bits. The needle functions rely on points sorted by
 * key, hub first.
 */
#include "racers/cockpit_display.h"

#include <cmath>

#include "core/maths/matrix.h"

namespace CockpitDisplay {

// Row s belongs to the bit 1 << s of Segment, so both orders must change together.
const u8 kSegmentEnds[kSegments][2] = {{0, 1}, {1, 3}, {3, 5}, {4, 5}, {2, 4}, {0, 2}, {2, 3}};

u8 DigitSegments(i32 digit) {
    static const u8 kDigits[10] = {
        kA | kB | kC | kD | kE | kF,       kB | kC,
        kA | kB | kD | kE | kG,            kA | kB | kC | kD | kG,
        kB | kC | kF | kG,                 kA | kC | kD | kF | kG,
        kA | kC | kD | kE | kF | kG,       kA | kB | kC,
        kA | kB | kC | kD | kE | kF | kG,  kA | kB | kC | kD | kF | kG,
    };
    return digit >= 0 && digit <= 9 ? kDigits[digit] : 0;
}

void Cells(f32 displaySpeed, i32 gear, i32 out[kCells]) {
    // NaN and negative speeds show 000, anything from 1000 on 999.
    i32 s = 0;
    if (displaySpeed >= 999.0f) {
        s = 999;
    } else if (displaySpeed > 0.0f) {
        // The upper bound is tested first, so the conversion stays in range: 187.6 gives cells 1,
        // 8, 7.
        s = i32(displaySpeed);
    }
    out[0] = s / 100;
    out[1] = s / 10 % 10;
    out[2] = s % 10;
    out[3] = kBlank;
    out[4] = gear >= 0 && gear <= 9 ? gear : kBlank;
}

bool NeedleAngle(const CockpitFiles& files, f32 revs, f32* angle) {
    const u32 n = files.revCount;
    if (n < 3 || n > CockpitFiles::kMaxRevPoints) return false;
    const f32 r = revs * 0.001f;
    u32 i = 0;  // 0: no record from 1 on has a key below r
    for (u32 k = 1; k < n; ++k) {
        if (f32(files.rev[k].key) < r) i = k;
    }
    if (i == 0) {
        *angle = files.rev[1].angle;
    } else if (i == n - 1) {
        *angle = files.rev[n - 1].angle;
    } else {
        const CockpitRevPoint& lo = files.rev[i];
        const CockpitRevPoint& hi = files.rev[i + 1];
        const f32 span = f32(hi.key) - f32(lo.key);
        // With key 4 at angle 1.0 and key 6 at 2.0, 5000 revs give r = 5, t = 0.5 and angle 1.5.
        const f32 t = span > 0.0f ? (r - f32(lo.key)) / span : 0.0f;
        *angle = lo.angle + (hi.angle - lo.angle) * t;
    }
    return true;
}

Vec3 NeedleTip(const CockpitFiles& files, f32 angle) {
    Matrix43 turn;
    turn.SetRotationAxis(files.dialNormal, angle);
    const Vec3& d = files.rev[1].position;
    const Vec3 turned(d.x * turn.m[0][0] + d.y * turn.m[1][0] + d.z * turn.m[2][0],
                      d.x * turn.m[0][1] + d.y * turn.m[1][1] + d.z * turn.m[2][1],
                      d.x * turn.m[0][2] + d.y * turn.m[1][2] + d.z * turn.m[2][2]);
    // The hub is a place but rev[1] holds a unit direction, so only the turned direction is
    // scaled.
    return files.rev[0].position + turned * files.needleLength;
}

}  // namespace CockpitDisplay
