// An evenly sampled float curve: the engine's torque over revs, the brakes'
// force and lock over speed, and the bike's speed curves (lean, lean rate,
// turn force). The points sit at 0, step, 2 step, ... with step = range /
// count; between them the curve is linear, beyond them it holds the end
// values, and the result is scaled.
#pragma once

#include "core/types.h"

class SampledCurve {
public:
    // The most points a curve keeps (the longest parameter array is 30).
    static constexpr i32 kMaxPoints = 32;

    // Copies count points (at most kMaxPoints; a null list or a count below
    // 1 gives an empty curve) and sets range and scale; step = range /
    // count.
    void Fill(const f32* values, i32 valueCount, f32 curveRange, f32 curveScale);
    // Sets the step directly (the brakes' curves, whose points span a range
    // that does not start at 0).
    void SetStep(f32 newStep);
    void Clear() { Fill(nullptr, 0, 0.0f, 1.0f); }

    // The curve at x: 0 with no points; the point itself (unscaled) with
    // one; otherwise the line between the two points around x, times the
    // scale. x past either end, not a number, or a step of 0 read the end
    // points.
    f32 Evaluate(f32 x) const;  // inline below: the bike step calls it often

    i32 count = 0;
    f32 step = 0.0f;
    f32 reciprocalStep = 0.0f;
    f32 points[kMaxPoints] = {};
    f32 range = 0.0f;
    f32 scale = 1.0f;
};

inline f32 SampledCurve::Evaluate(f32 x) const {
    if (count <= 0) return 0.0f;
    if (count == 1) return points[0];
    // The index is worked out in floats and limited before it becomes an
    // integer, so that no x (infinite, not a number) converts out of range.
    const f32 at = x * reciprocalStep;
    const i32 last = count - 2;
    i32 i = 0;
    if (at >= f32(last)) {
        i = last;
    } else if (at > 0.0f) {
        i = i32(at);
    }
    f32 t = 0.0f;
    if (reciprocalStep > 0.0f) {
        t = x - f32(i) * step;
        if (!(t > 0.0f)) t = 0.0f;
        if (t > step) t = step;
        t /= step;
    }
    return ((1.0f - t) * points[i] + t * points[i + 1]) * scale;
}
