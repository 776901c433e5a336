#include "bike/sampled_curve.h"

#include <cmath>

void SampledCurve::Fill(const f32* values, i32 valueCount, f32 curveRange, f32 curveScale) {
    count = 0;
    if (values && valueCount > 0) {
        count = valueCount < kMaxPoints ? valueCount : kMaxPoints;
        for (i32 i = 0; i < count; ++i) points[i] = values[i];
    }
    range = curveRange;
    scale = curveScale;
    SetStep(count > 0 ? range / f32(count) : 0.0f);
}

void SampledCurve::SetStep(f32 newStep) {
    step = newStep;
    reciprocalStep = (step > 0.0f && std::isfinite(step)) ? 1.0f / step : 0.0f;
}

f32 SampledCurve::Evaluate(f32 x) const {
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
