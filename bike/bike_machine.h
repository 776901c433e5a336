// The bike as the physics builds, drives and places it: its index and
// entrant, its controls and wheels, its body, shape and contact, its
// placement and parameter file, and the motion it is drawn with. The racer
// record (racers/bike.h) is this with the race's side on top; the racers
// own and fill it. The physics reaches the rooms above through the calls
// they install (groundMesh, lostGround, riderKnocked, touched).
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

struct Entrant;
struct RumbleState;
class BikeBody;
class BikeShape;
class BikeContact;
class TriMeshShape;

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

struct BikeMachine {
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
    // The rumble's levels were cleared by a step nobody felt (racers/bike_rumble.cpp).
    bool rumbleCleared = false;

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

    // The controls of the previous step, and what the pad asks beside them.
    i8 previousSteer = 0;
    i8 previousRiderPosition = 0;
    u8 previousThrottle = 0;
    u8 previousBrakeLever = 0;
    u8 previousFrontBrake = 0;
    u8 previousBackBrake = 0;
    enum Request : u8 { kShiftUp = 1, kShiftDown = 2 };
    u8 requestFlags = 0;
    // Bit 0 the front wheel spins or locks, bit 1 the back wheel spins,
    // locks or jitters (written by UpdateVisualMotion, read by the
    // traction control).
    u8 tractionFlags = 0;
    u8 inPitLane = 0;
    // Km/h of the slow zone that holds the bike; -1 none, 0 the default.
    i32 slowZoneLimit = -1;
    // Miles per hour after the speedometer curve, and as the player reads
    // it (km/h when the profile asks).
    f32 speed = 0.0f;
    f32 displaySpeed = 0.0f;

    // The drawn motion (UpdateVisualMotion): the placement the bike is
    // drawn with and its previous one, a catch-up counter (2 or more blends
    // a correction over that many calls).
    Vec3 drawPosition;
    Vec3 drawForward = Vec3(0, 0, 1);
    Vec3 drawUp = Vec3(0, 1, 0);
    Vec3 previousDrawPosition;
    Vec3 previousDrawForward = Vec3(0, 0, 1);
    Vec3 previousDrawUp = Vec3(0, 1, 0);
    i32 catchUp = 0;
    Vec3 drawVelocity;
    f32 forwardDeviation = 0.0f;
    Vec3 wheelCentres[2];  // in the bike's frame
    f32 wheelAngles[2] = {};
    f32 leanChange = 0.0f;
    f32 previousLean = 0.0f;
    f32 pitchBounce = 0.0f;
    f32 yawOffset = 0.0f;
    f32 rollOffset = 0.0f;
    i32 shownGear = 0;
    u8 crashStarted = 0;
    u8 crashEnded = 0;
    u8 wheelie = 0;
    i32 wheelieFrames = 0;
    u8 stoppie = 0;
    i32 stoppieFrames = 0;
    // Set when the profile of the bike's player reads km/h.
    u8 kilometres = 0;
    // The engine-model code of the bike's parameter set (1..9, another value
    // the default engine), which the sound reads.
    i32 engineModel = 0;

    // The lap counter is past the lap limit.
    static bool IsPastLapLimit(const BikeMachine* bike) { return i32(bike->lapCounter) > bike->lapLimit; }

    // Runs the bike's parameter files (from the "cache" mount), then builds
    // its body, shape and contact and adds the contact to the physics world
    // (the secondary list for a remote player's bike). False when an
    // object could not be made.
    static bool Create(BikeMachine* bike, const char* modelName);
    // Deletes what Create made (the race's memory level frees it anyway).
    static void ReleasePhysics(BikeMachine* bike);
    // Sets the four blend factors from the entrant's ratings and runs the
    // bike's parameter files with the mount prefix ("cache|", "", or null
    // for none); the result is that of the last file.
    static bool LoadParams(BikeMachine* bike, const char* prefix);
    // The blend factor of one rating: 50 gives 1.0, 25 gives 0.7286.
    static f32 RatingFactor(i32 rating);
    // Player bikes shift by hand (gearbox mode 2), others by shift points.
    static void SetPlayerControlled(BikeMachine* bike, bool flag);
    // Puts the body at the bike's placement, at rest.
    static void Reset(BikeMachine* bike);
    // Settles the bike on the track at its placement: out of the track,
    // both wheel points onto the ground, lined up with it. False when the
    // ground was not found (the bike then keeps its pushed-out place).
    static bool PlaceOnGrid(BikeMachine* bike);
    // Moves p onto the track surface below (or just above) it; false, and p
    // unchanged, when there is none within 100 units.
    static bool FindGround(Vec3& p);
    // One ray down the track with two nudged retries; a hit counts only on
    // a face whose normal points up (y above 0.1).
    static bool GroundRay(const Vec3& from, const Vec3& to, f32* fraction);

    // Each game step, after the control bytes are set: traction control,
    // the pit-lane and slow-zone limiters, the body's raw inputs, gear
    // requests and reverse, the control smoothing and the re-tuning switch.
    static void ApplyControls(BikeMachine* bike);
    // Each game step: the drawn placement, speed, gear, revs and the edges
    // of crashes, wheelies and stoppies, from the body.
    static void UpdateVisualMotion(BikeMachine* bike);
    // The speed shown for a physics speed u in miles per hour.
    static f32 Speedometer(f32 u) { return 0.6098f * u + 0.0054f * u * u - 0.00001f * u * u * u; }

    // What the physics asks of the rooms above it, installed when the
    // program starts; until then each does nothing and answers none.
    // The circuit's collision mesh the bikes stand on (the track's,
    // track/track_hooks.cpp):
    static TriMeshShape* (*groundMesh)();
    // The racers' (racers/racers_hooks.cpp): a bike that found no ground
    // under its grid place is put back at the spline's nearest point
    // (Bike::ResetState); a rider turns to look at the bike that knocked
    // its own (the impulse's direction, unit length); two bikes touched
    // (the arcade rules' knock-offs).
    static void (*lostGround)(BikeMachine* bike);
    static void (*riderKnocked)(BikeMachine* bike, BikeMachine* rival, const Vec3& direction);
    static void (*touched)(BikeMachine* hitter, BikeMachine* victim);
};

// The hidden bobbing mode of the drawn motion: set when a race's bikes are
// created with its code word as a livery text; cleared by every game-mode
// switch.
namespace Bikes {
extern u8 bobbingMode;
}  // namespace Bikes
