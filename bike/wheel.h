// The bike's wheel: a wheel joint with the owning bike body and the three
// values of its own that the dynamics keep (time in the air, the load it
// hands the body, the penetration it takes into its travel). Its state
// record adds the air time to the joint's.
//
// Each sub-step the body's contact preparation runs ContactPass (the wheel
// picks its ground among the collision world's contacts for it and answers
// side hits on the tyre), its contact step runs ApplySuspension (spring and
// damper push the body along the ground's normal), and its integration runs
// Integrate (a free wheel springs on its own mass; every wheel turns).
#pragma once

#include "bike/wheel_joint.h"

class BikeBody;

class Wheel : public WheelJoint {
public:
    static constexpr u32 kStateSize = WheelJoint::kStateSize + 4;

    // The joint's and the wheel's body.
    void SetBody(BikeBody* owner);

    // The joint's reset, then air time, load and penetration 0.
    void Reset() override;
    void Integrate(f32 dt) override;
    void ContactPass(f32 dt) override;
    void ApplySuspension(f32 dt) override;
    u32 StateSize() const override { return kStateSize; }
    void SaveState(u8* record) override;
    bool LoadState(const u8* record, u32 flags) override;

    // Contacts closer to the wheel's side than this (the sine of 10
    // degrees) are side hits on the tyre, not ground.
    static constexpr f32 kSupportCosine = 0.17364818f;
    // A bump that lifts the road this far above the tyre breaks the contact.
    static constexpr f32 kBumpBreak = -0.03f;

    BikeBody* bike = nullptr;
    f32 airTime = 0.0f;
    f32 load = 0.0f;
    f32 penetration = 0.0f;
};
