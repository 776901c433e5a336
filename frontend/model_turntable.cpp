/*
 * Turns stick readings into smoothed spin, tilt and zoom for a displayed model. Input and Stick
 * pass readings to Take, which sets the speeds, then call Idle once to damp them and run the
 * automatic spin; Update applies the speeds to the pose.
 */
#include "frontend/model_turntable.h"

#include <algorithm>

#include "career/player_profiles.h"
#include "core/input/pads.h"

namespace model_turntable {

// The first stick of a player's pad; false when the player is not signed
// on or has no pad.
bool PlayerStick(i32 player, i32* x, i32* y) {
    bool active = false;
    for (i32 i = 0; i < PlayerProfiles::activeCount; ++i) active = active || PlayerProfiles::active[i] == player;
    const Pad* pad = active ? Pads::Get(player) : nullptr;
    if (!pad) return false;
    *x = pad->state.stick[0];
    *y = pad->state.stick[1];
    return true;
}

}  // namespace model_turntable

void ModelTurntable::Init(f32 startAngle, f32 startTilt) {
    *this = ModelTurntable{};
    angle = startAngle;
    tilt = startTilt;
}

void ModelTurntable::Input(i32 player) {
    const i32 first = player < 0 ? 0 : player;
    const i32 last = player < 0 ? Pads::kMaxPads - 1 : player;
    for (i32 p = first; p <= last; ++p) {
        i32 x = 0, y = 0;
        // With several players the last non-zero reading wins, and the single Idle below keeps the
        // damping independent of the number of pads.
        if (model_turntable::PlayerStick(p, &x, &y)) Take(x, y);
    }
    Idle();
}

void ModelTurntable::Stick(i32 x, i32 y) {
    Take(x, y);
    Idle();
}

void ModelTurntable::Take(i32 x, i32 y) {
    if (x != 0) {
        spinSpeed = f32(x) * kStickSpin;
        // Idle must count from this negative value past idleDelay before the automatic spin may
        // start.
        idleCounter = idleReset;
    }
    if (y > kTiltDeadZone || y < -kTiltDeadZone) {
        tiltSpeed = y > 0 ? kTiltSpeed : -kTiltSpeed;
        idleCounter = idleReset;
    }
}

void ModelTurntable::Idle() {
    spinSpeed *= kDecay;
    tiltSpeed *= kDecay;
    const i32 before = idleCounter++;
    if (before > idleDelay && spinSpeed < autoSpin) {
        // The ramp starts at counter 32 with 2/90 of autoSpin and reaches all of it at 120; from
        // then on this line restores what the decay takes.
        spinSpeed = autoSpin / f32(rampLength) * f32(std::min(idleCounter - idleDelay, rampLength));
    }
    framesWithoutInput = 0;
}

void ModelTurntable::Update() {
    angle += spinSpeed;
    if (tiltSpeed < 0.0f) {
        // The step shrinks towards either limit: at kTiltSpeed it is 3/256 from tilt 0, but half
        // that from 0.125.
        tilt += 4.0f * tiltSpeed * tilt;
    } else if (tiltSpeed > 0.0f) {
        tilt += 4.0f * tiltSpeed * (kTiltMax - tilt);
    }
    tilt = std::clamp(tilt, 0.0f, kTiltMax);
    // Closes 15% of the gap each frame: from 0 the zoom goes to 0.15, then 0.2775.
    zoom = zoomOn ? 1.0f - (1.0f - zoom) * kDecay : zoom * kDecay;
    if (++framesWithoutInput > kCoastFrames) {
        spinSpeed *= kDecay;
        tiltSpeed *= kDecay;
    }
}
