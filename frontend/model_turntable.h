// The turntable a menu's 3D model stands on: the player spins it with the
// stick's x and tilts it with the stick's y; let go, it coasts to rest and,
// after a long wait (or at once when nobody has touched it), starts turning
// by itself on a short ramp. One per screen that shows a model.
#pragma once

#include "core/types.h"

struct ModelTurntable {
    static constexpr f32 kStickSpin = 10.0f / 16384.0f;  // spin a frame per stick unit
    static constexpr i32 kTiltDeadZone = 64;             // |y| above this tilts
    static constexpr f32 kTiltSpeed = 3.0f / 256.0f;
    static constexpr f32 kDecay = 0.85f;
    static constexpr f32 kTiltMax = 0.25f;
    static constexpr i32 kCoastFrames = 10;  // frames without input before the extra damping

    f32 angle = 0.0f;
    f32 spinSpeed = 0.0f;
    i32 idleCounter = 0;
    f32 tilt = 0.0f;
    f32 tiltSpeed = 0.0f;
    bool zoomOn = false;
    f32 zoom = 0.0f;
    i32 idleDelay = 30;
    i32 idleReset = -5400;
    i32 rampLength = 90;
    f32 autoSpin = 0.008f;
    i32 framesWithoutInput = 0;

    // Every field to its start value, at the given angle and tilt.
    void Init(f32 startAngle, f32 startTilt);
    // Reads the first stick of one local player's pad (its profile signed
    // on and the pad present), or of every signed-on player with -1, then
    // decays as Idle does.
    void Input(i32 player);
    // One stick reading (x and y as the pad gives them, y up), then the
    // decay and auto spin.
    void Stick(i32 x, i32 y);
    // The decay and auto spin without a stick.
    void Idle();
    // Once a frame: the speeds move the angle, tilt and zoom.
    void Update();

private:
    void Take(i32 x, i32 y);
};
