// The engine record (its torque curve over revs and the revs themselves)
// and the brake record (its force curve over speed), below the bike's own
// code: the bike's set-up fills them from the parameter set, the dynamics
// drive them.
#pragma once

#include "core/types.h"
#include "bike/sampled_curve.h"

// What BikeEngine::Setup takes.
struct EngineDesc {
    static constexpr i32 kMaxSamples = 20;
    f32 scale = 4.0f;  // torque at a sample of 1
    f32 minRevs = 1000.0f;
    f32 maxRevs = 7000.0f;  // the torque curve's range
    f32 revRate = 5.0f;     // revs close on the target by this share a second
    f32 friction = 0.01f;   // engine braking
    i32 sampleCount = 10;
    f32 samples[kMaxSamples] = {0.0f, 0.3f, 0.6f, 0.8f, 0.9f, 1.0f, 0.9f, 0.9f, 0.7f, 0.0f};
};

class BikeEngine {
public:
    // Curve over 0 .. maxRevs with the samples, scaled; the rest copied.
    void Setup(const EngineDesc& desc);
    // revs = target = minimum revs.
    void Reset();
    // revs += (target - revs) * rate * dt.
    void Update(f32 dt);
    // target = r, at least the minimum revs.
    void SetRevs(f32 r);
    f32 MaxRevs() const { return torque.range; }

    SampledCurve torque;
    f32 minRevs = 0.0f;
    f32 revs = 0.0f;
    f32 targetRevs = 0.0f;
    f32 revRate = 0.0f;
    f32 friction = 0.0f;
};

// What BikeBrake::Setup takes: force scale, the speeds the curve spans and
// its samples.
struct BrakeDesc {
    static constexpr i32 kMaxSamples = 30;
    f32 scale = 0.0f;
    f32 start = 0.0f;
    f32 end = 0.0f;
    i32 sampleCount = 0;
    f32 samples[kMaxSamples] = {};
};

class BikeBrake {
public:
    // The curve spans start .. end (step = (end - start) / count), scaled by
    // the force.
    void Setup(const BrakeDesc& desc);

    f32 startSpeed = 0.0f;
    SampledCurve curve;
};
