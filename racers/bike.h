// The racer record, as far as the engine core and the physics read it: the
// fields force feedback takes its inputs from, and the bike's physical side
// (its body, shape and contact, its placement and parameter file). The
// racers subsystem owns and fills it; the operations that build and place
// the physical side are the physics' (physics/bike/).
#pragma once

#include "core/types.h"
#include "core/maths/vec3.h"

struct Entrant;
struct RumbleState;
class BikeBody;
class BikeShape;
class BikeContact;

// Surface materials of the track's collision mesh, as the wheels report
// them (the physics names the same rows SurfaceMaterial::kTrack, ...).
enum BikeSurface : i32 {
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

    // Where the bike stands: its reference point on the ground under the
    // bike, its forward and up vectors; and where the race started it.
    Vec3 position;
    Vec3 forward = Vec3(0, 0, 1);
    Vec3 up = Vec3(0, 1, 0);
    Vec3 startPosition;
    Vec3 startForward = Vec3(0, 0, 1);
    Vec3 startUp = Vec3(0, 1, 0);
    BikeBody* body = nullptr;
    BikeShape* shape = nullptr;
    BikeContact* contact = nullptr;
    static constexpr u32 kParamPathSize = 256;
    char paramPath[kParamPathSize] = {};  // "bikes_2002/<model>.params"
    i32 tractionLevel = 255;  // 0..255, the throttle traction control allows
    f32 shownRevs = 0.0f;
    u8 playerFlag = 0;
    u8 noCollision = 0;

    // The lap counter is past the lap limit.
    static bool IsPastLapLimit(const Bike* bike) { return i32(bike->lapCounter) > bike->lapLimit; }

    // The physical side (physics/bike/):
    // Runs the bike's parameter files (from the "cache" mount), then builds
    // its body, shape and contact and adds the contact to the physics world
    // (the secondary list for a remote player's bike). False when an
    // object could not be made.
    static bool Create(Bike* bike, const char* modelName);
    // Deletes what Create made (the race's memory level frees it anyway).
    static void ReleasePhysics(Bike* bike);
    // Sets the four blend factors from the entrant's ratings and runs the
    // bike's parameter files with the mount prefix ("cache|", "", or null
    // for none); the result is that of the last file.
    static bool LoadParams(Bike* bike, const char* prefix);
    // The blend factor of one rating: 50 gives 1.0, 25 gives 0.7286.
    static f32 RatingFactor(i32 rating);
    // Player bikes shift by hand (gearbox mode 2), others by shift points.
    static void SetPlayerControlled(Bike* bike, bool flag);
    // Puts the body at the bike's placement, at rest.
    static void Reset(Bike* bike);
    // Settles the bike on the track at its placement: out of the track,
    // both wheel points onto the ground, lined up with it. False when the
    // ground was not found (the bike then keeps its pushed-out place).
    static bool PlaceOnGrid(Bike* bike);
    // Moves p onto the track surface below (or just above) it; false, and p
    // unchanged, when there is none within 100 units.
    static bool FindGround(Vec3& p);
    // One ray down the track with two nudged retries; a hit counts only on
    // a face whose normal points up (y above 0.1).
    static bool GroundRay(const Vec3& from, const Vec3& to, f32* fraction);

    // The racers' side (racers/): back to the start placement, then reset
    // and placed on the grid again.
    static void ResetState(Bike* bike);
};
