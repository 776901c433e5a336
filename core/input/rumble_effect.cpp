#include "core/input/rumble_effect.h"

#include <cmath>

namespace {
constexpr u32 kUpdatePeriodUs = 50000;
constexpr i32 kFullMagnitude = 10000;
}  // namespace

void RumbleEffect::Create(Plat::Input::Device* device, RumbleMotors* motors, Motor motor, u32 period) {
    m_device = device;
    m_motors = motors;
    m_motor = motor;
    periodUs = period;
    present = device && motors && device->CanRumble();
    lastLevel = 0;
    playing = false;
    magnitude = 0;
}

bool RumbleEffect::SetLevel(f32 level) {
    // A controller plugged in after the pad was made gets its motors late.
    if (!present && m_device && m_motors && m_device->CanRumble()) present = true;
    if (!present) return false;
    if (!(level >= 0)) level = 0;  // NaN too
    const bool starts = lastLevel == 0 && level != 0;
    const bool stops = lastLevel != 0 && level == 0;
    if (std::fabs(level - lastLevel) < threshold && !starts && !stops) return false;

    // Every update carries a whole new periodic block with the short period.
    f32 scaled = level * f32(kFullMagnitude);
    if (scaled > f32(kFullMagnitude)) scaled = f32(kFullMagnitude);
    magnitude = i32(scaled);
    periodUs = kUpdatePeriodUs;
    const u16 value = u16(u32(magnitude) * 65535u / u32(kFullMagnitude));
    if (m_motor == Motor::Small) {
        m_motors->high = value;
    } else {
        m_motors->low = value;
    }
    lastLevel = level;
    // Starting and stopping the effect are its motor's value going from and
    // to 0 at the next send.
    if (!playing && level != 0) {
        playing = true;
    } else if (playing && level == 0) {
        playing = false;
    }
    return true;
}

void RumbleEffect::Send(Plat::Input::Device* device, const RumbleMotors& motors) {
    if (device) device->Rumble(motors.low, motors.high);
}
