/*
 * Adds the bike link and the air time to the wheel joint's set-up, reset and state record.
 */
#include "bike/wheel.h"

#include <cmath>

#include "bike/bike_body.h"
#include "physics/state_record.h"

void Wheel::SetBody(BikeBody* owner) {
    // The joint's code reads only its own body pointer, so both are set together.
    bike = owner;
    body = owner;
}

void Wheel::Reset() {
    WheelJoint::Reset();
    airTime = 0.0f;
    load = 0.0f;
    penetration = 0.0f;
}

void Wheel::SaveState(u8* record) {
    WheelJoint::SaveState(record);
    PhysicsState::Writer w{record + WheelJoint::kStateSize};
    w.F32(airTime);
}

bool Wheel::LoadState(const u8* record, u32 flags) {
    PhysicsState::Reader r{record + WheelJoint::kStateSize};
    const f32 air = r.F32();
    // The air time is checked first, because a successful joint load already overwrites the wheel.
    if (!std::isfinite(air) || !WheelJoint::LoadState(record, flags)) return false;
    airTime = air;
    return true;
}
