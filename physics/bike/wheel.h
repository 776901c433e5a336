// The bike's wheel: a wheel joint with the owning bike body and the three
// values of its own that the dynamics keep (time in the air, the load it
// hands the body, the penetration it takes into its travel). Its state
// record adds the air time to the joint's.
#pragma once

#include "physics/bike/wheel_joint.h"

class BikeBody;

class Wheel : public WheelJoint {
public:
    static constexpr u32 kStateSize = WheelJoint::kStateSize + 4;

    // The joint's and the wheel's body.
    void SetBody(BikeBody* owner);

    // The joint's reset, then air time, load and penetration 0.
    void Reset() override;
    u32 StateSize() const override { return kStateSize; }
    void SaveState(u8* record) override;
    bool LoadState(const u8* record, u32 flags) override;

    BikeBody* bike = nullptr;
    f32 airTime = 0.0f;
    f32 load = 0.0f;
    f32 penetration = 0.0f;
};
