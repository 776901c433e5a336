/*
 * Turns engine and brake descriptions into working records; Reset and SetRevs rely on the minRevs
 * that Setup stored.
 */
#include "bike/bike_engine.h"

void BikeEngine::Setup(const EngineDesc& desc) {
    torque.Fill(desc.samples, desc.sampleCount < EngineDesc::kMaxSamples ? desc.sampleCount : EngineDesc::kMaxSamples,
                desc.maxRevs, desc.scale);
    minRevs = desc.minRevs;
    revRate = desc.revRate;
    friction = desc.friction;
}

void BikeEngine::Reset() { revs = targetRevs = minRevs; }

// At revRate 5 and dt 0.02 a tenth of the gap closes; a product above 1 overshoots the target.
void BikeEngine::Update(f32 dt) { revs += (targetRevs - revs) * revRate * dt; }

void BikeEngine::SetRevs(f32 r) { targetRevs = r > minRevs ? r : minRevs; }

void BikeBrake::Setup(const BrakeDesc& desc) {
    const i32 n = desc.sampleCount < BrakeDesc::kMaxSamples ? desc.sampleCount : BrakeDesc::kMaxSamples;
    curve.Fill(desc.samples, n, desc.end - desc.start, desc.scale);
    startSpeed = desc.start;
}
