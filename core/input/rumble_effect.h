// One rumble motor of a game controller, driven by level changes. Levels
// that differ from the last sent one by less than the threshold are not
// sent, except a start from 0 and a drop to 0. The device's two motors go
// out together in one call.
#pragma once

#include "core/types.h"
#include "platform/input/input.h"

// Both motor magnitudes of a device as last sent (0..65535).
struct RumbleMotors {
    u16 low = 0;   // the large, slow motor
    u16 high = 0;  // the small, fast motor
};

class RumbleEffect {
public:
    enum class Motor { Small, Large };

    // Present only when the device has rumble motors. periodUs is the period
    // the effect starts with (it is replaced by the first level).
    void Create(Plat::Input::Device* device, RumbleMotors* motors, Motor motor, u32 periodUs);
    // Stores the level in the device's motor pair; true when it changed
    // enough to be sent (the device then gets both motors with Send).
    bool SetLevel(f32 level);
    static void Send(Plat::Input::Device* device, const RumbleMotors& motors);

    bool present = false;
    f32 lastLevel = 0;
    f32 threshold = 1.0f / 10;
    bool playing = false;
    u32 periodUs = 0;
    i32 magnitude = 0;  // 0..10000

private:
    Plat::Input::Device* m_device = nullptr;
    RumbleMotors* m_motors = nullptr;
    Motor m_motor = Motor::Small;
};
