/*
 * Fills the table that Evaluate reads and keeps the step and its reciprocal in agreement.
 */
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
    // Four points over a range of 100 stand 25 apart, so the last sits at 75.
    SetStep(count > 0 ? range / f32(count) : 0.0f);
}

void SampledCurve::SetStep(f32 newStep) {
    step = newStep;
    // A reciprocal of 0 makes Evaluate return the first point instead of dividing by a zero step.
    reciprocalStep = (step > 0.0f && std::isfinite(step)) ? 1.0f / step : 0.0f;
}
