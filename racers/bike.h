// The racer record, as far as the engine core reads it: the fields force
// feedback takes its inputs from. The racers subsystem owns and fills it.
#pragma once

#include "core/types.h"
#include "core/maths/vec3.h"

struct Entrant;
struct RumbleState;

// Surface materials of the track's collision mesh.
enum SurfaceMaterial : i32 {
    kSurfaceNone = 0,
    kSurfaceTrack = 1,
    kSurfaceDarkTrack = 2,
    kSurfacePitlane = 3,
    kSurfaceGrass = 4,
    kSurfaceSand = 5,
    kSurfaceKerb = 6,
    kSurfaceGravel = 7,
};

// One contact of a wheel with the ground this step.
struct WheelContactInfo {
    f32 bump = 0;      // the surface's bump value under the wheel
    i32 material = kSurfaceNone;
};

struct BikeWheelInfo {
    u8 onGround = 0;
    f32 sliding[2] = {};  // sideways and lengthways slide
    i32 surface = kSurfaceNone;
    i32 contactCount = 0;  // 0..4
    WheelContactInfo contacts[4];
};

struct Bike {
    i32 index = 0;
    Entrant* entrant = nullptr;
    Vec3 velocity;  // distance per game step
    f32 revs = 0;
    f32 maxRevs = 0;
    // Controls: steer and rider position -127..127, the others 0..255.
    i8 steer = 0;
    i8 riderPosition = 0;
    u8 throttle = 0;
    u8 brakeLever = 0;
    u8 frontBrake = 0;
    u8 backBrake = 0;
    BikeWheelInfo wheels[2];  // front, rear
    u8 lifted[2] = {};        // the wheel is off the ground in a wheelie or stoppie
    i32 collisionKind = -1;   // 0..7 this step, other values none
    f32 collisionStrength = 0;
    i32 crashCount = 0;       // steps since the crash began, 0 when not crashed
    u8 crashFlag = 0;         // the rider is off for good
    i16 lapCounter = 0;
    i32 lapLimit = 0;
    RumbleState* rumble = nullptr;

    // The lap counter is past the lap limit.
    static bool IsPastLapLimit(const Bike* bike) { return i32(bike->lapCounter) > bike->lapLimit; }
};
