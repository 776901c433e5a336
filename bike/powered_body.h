// A rigid body with an engine and a gearbox: the base of the bike body. It
// carries the six control inputs the gearbox and the wheels read (the raw
// ones from the controls and the smoothed ones the dynamics use), and
// extends the rigid body's saved state by the engine's revs, the gearbox's
// state and the inputs.
#pragma once

#include "bike/bike_engine.h"
#include "bike/gearbox.h"
#include "physics/rigid_body.h"

class PoweredBody : public RigidBody {
public:
    // 16 words of the rigid body, the revs and target revs, 7 of the
    // gearbox and the six inputs.
    static constexpr u32 kStateSize = RigidBody::kStateSize + 4 * (2 + Gearbox::kStateWords + 6);

    // The gearbox in its automatic mode by shift points; the engine's curve
    // empty.
    PoweredBody();

    u32 StateSize() const override { return kStateSize; }
    void SaveState(u8* record) const override;
    // Refuses (false, nothing changed) a record that the rigid body or the
    // gearbox refuses, or with revs or inputs that are not finite.
    bool LoadState(const u8* record, u32 flags) override;

    BikeEngine engine;
    Gearbox gearbox;
    f32 rawThrottle = 0.0f;
    f32 rawSteer = 0.0f;
    f32 rawBrakeLever = 0.0f;
    f32 throttle = 0.0f;  // 0..1, what the gearbox and the wheels read
    f32 brakeLever = 0.0f;
    f32 steer = 0.0f;
};
