// The racer record, as far as the engine core and the physics read it: the
// fields force feedback takes its inputs from, and the bike's physical side
// (its body, shape and contact, its placement and parameter file). The
// racers subsystem owns and fills it; the operations that build and place
// the physical side are the physics' (bike/).
#pragma once

#include "core/input/pads.h"
#include "core/maths/vec3.h"
#include "core/types.h"
#include "track/spline_pos.h"

struct Entrant;
struct RumbleState;
struct LapTimer;
struct BikeStatWatch;
struct ArcadeRules;
struct ByteBuffer;
class BikeBody;
class BikeShape;
class BikeContact;
class AiController;
class Rider;
struct Skid;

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

    // The race's side of the racer (racers/): what a race step keeps of the
    // bike between steps.
    i32 markerNumber = 0;  // 0 for computer riders, else index mod 19 + 1
    u8 inactive = 0;       // not simulated this step
    u8 hidden = 0;         // not shown this step
    // The pad state the controls are taken from this step, and last step's.
    PadState controls;
    PadState previousControls;
    // What the bike's computer rider would do this step for a local player
    // (the autopilot fills the player's pad from it).
    PadState aiSuggestion;
    u32 pressed = 0;          // buttons of the controls that went down this step
    // The bike's presence in a network session (UpdateNetPresence): paused
    // (its player idle or away), the fade of a paused bike (0..255), the
    // local player's idle steps, steps since the session last updated the
    // bike, the session's player found back in the pits, and the steps
    // since the bike was last put back into the pits.
    u8 netPaused = 0;
    i32 pauseFade = 0;
    i32 idleCounter = 0;
    i32 framesSinceNetUpdate = 0;
    u8 netPlayerFound = 1;
    i32 netPitCounter = 0;
    Vec3 displacement;        // position change over the last step
    f32 headingChange = 0;    // 1 - dot of the previous and the new forward
    u8 resetRequested = 0;    // the bike left the circuit: wipe, then back
    i32 recoveryCounter = 0;  // steps since a fallen bike came to rest
    i32 resetFade = 0;        // 0..255, the wipe over a bike being put back
    u8 focus = 0;             // the first camera looks at this bike
    i32 offTrackCount = 0;    // steps with a wheel off the road
    u8 offTrackLatch = 0;     // the count grew this step
    f32 damageTarget = 0, damage = 0, grassDirt = 0, gravelDirt = 0;  // 0..1
    BikeSplinePos splinePos;  // lapCounter: the position's lap; highestLap: the lap being ridden
    u8 crossed = 0;           // crossed the line this step
    u8 lapInvalid = 0;        // the lap is spoiled (set again every step it is)
    u8 lapInvalidBefore = 0;  // lapInvalid at the end of the previous step
    u8 leftTrack = 0;         // left the track in this section
    u8 leftTrackPrevious = 0; // ... in the previous section (the lap timer's copy)
    LapTimer* lapTimer = nullptr;
    BikeStatWatch* statWatch = nullptr;  // the race values network play replicates
    // The lap timer's and the race order's marks (race/state/lap_timer.h,
    // racers/race_order.h). The lap limit above is the finish lap: the race
    // order moves it when the race ends by time or behind a winner.
    u8 hold = 0;             // held where it stands: the lap clock waits
    u8 lapCompleted = 0;     // a lap ended this step
    u8 lapFlagged = 0;       // the lap being ridden is flagged: no time shown, no best
    u8 noRecord = 0;         // the lap being ridden sets no best (a spoiled lap marks it)
    u8 winner = 0;           // the first to finish a race run to its laps
    i32 racePosition = 0;    // the position shown, 0 the leader
    i32 raceOrderIndex = 0;  // the place in the race order
    i32 arcadeScore = 0;     // the arcade rules' score
    ArcadeRules* arcade = nullptr;  // the bike's arcade record (race/state/arcade_rules.h)
    // The backwards detector.
    f32 backTimer = 0;
    f32 backSamples[4] = {};
    u8 backValid[4] = {};
    u8 goingBackwards = 0;
    i32 tagScore = 0;
    f32 tagMark = 0;
    // The race frame at which the bike last stood at each spline sample.
    i32* visitFrames = nullptr;
    i32 visitFrameCount = 0;
    u8 ghostData = 0;  // the ghost player gave this bike its state this step
    i32 resetCount = 0;  // times put back on the track this race
    AiController* ai = nullptr;  // the computer rider (every bike has one)

    // Fields later readers take from the bike (the race results, the start,
    // the rider, the HUD and the cameras), kept here in one place. Some are
    // other names of fields above, noted beside them:
    //   the brake byte         brakeLever
    //   the steering input     steer
    //   the wheelie flag       wheelie
    //   the endo flag          stoppie
    u32 raceResult = 0;        // the race-result word: finishing order and flags
    u8 go = 0;                 // the start has been given to this bike
    u8 translucent = 0;        // drawn in the translucent pass, takes no part in collisions
    u8 cameraReset = 0;        // cameras following the bike cut to it anew
    i32 cameraShakeFrames = 0; // the cameras' shake after a knock
    Rider* rider = nullptr;    // the animated rider on it (racers/rider.h)
    // What the sound reads of the bike beside the fields above: the crowd
    // level left and right and the tunnel amount at its track position
    // (the spline's bytes, 0..255, copied by the sound each step), a sound
    // damping value (0..255, 0: nothing muffles it), the engine-model code
    // of its parameter set (1..9, another value the default engine), and
    // the backfire flag: set for the step a backfire is heard (the smoke
    // reads it), cleared by the sound's next assignment.
    u8 crowdLevel[2] = {};
    f32 tunnelAmount = 0.0f;
    u8 soundDamping = 0;
    i32 engineModel = 0;
    u8 backfire = 0;
    // The tyre marks each wheel lays (front, rear; null: none), the
    // track's effects' own records (track/effects/skids.h). The wheel-skid
    // flags the smoke reads are tractionFlags above.
    Skid* skidTrails[2] = {};

    // The lap counter is past the lap limit.
    static bool IsPastLapLimit(const Bike* bike) { return i32(bike->lapCounter) > bike->lapLimit; }

    // The physical side (bike/):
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

    // Each game step, after the control bytes are set: traction control,
    // the pit-lane and slow-zone limiters, the body's raw inputs, gear
    // requests and reverse, the control smoothing and the re-tuning switch.
    static void ApplyControls(Bike* bike);
    // Each game step: the drawn placement, speed, gear, revs and the edges
    // of crashes, wheelies and stoppies, from the body.
    static void UpdateVisualMotion(Bike* bike);
    // The speed shown for a physics speed u in miles per hour.
    static f32 Speedometer(f32 u) { return 0.6098f * u + 0.0054f * u * u - 0.00001f * u * u * u; }

    // The racers' side (racers/):
    // Fills a new bike for the entrant in slot index: its physical side
    // with the entrant's model (Create), lap timer, visit frames and marker
    // number, then ResetForRace. False when an object could not be made.
    static bool Construct(Bike* bike, i32 index, Entrant* entrant, const char* model);
    // Releases what Construct made.
    static void Destroy(Bike* bike);
    // Back to the start of a race: controls, damage, laps, detectors.
    static void ResetForRace(Bike* bike);
    // Puts the bike at the spline's nearest point facing along it (the
    // cursor lost, or a teleport), reset and placed on the ground; the lap
    // is spoiled.
    static void ResetState(Bike* bike);
    // Puts a fallen bike, or one that left the circuit, back on the track
    // beside where it was (see bike_recovery.cpp).
    static void ResetToTrack(Bike* bike);
    // One race step after the physics step (bike_update.cpp).
    static void Update(Bike* bike);
    // The pieces of the step, each its own rule.
    static void UpdateCrashRecovery(Bike* bike);
    static void UpdateDamage(Bike* bike);
    static void UpdateBackwardsDetect(Bike* bike);
    static void UpdateWheelSurfaces(Bike* bike);
    static void UpdateTagScore(Bike* bike);
    // Who drives the bike this step and its controls (bike_controls.cpp):
    // a local player's pad (the computer rider once the player has
    // finished, bringing the bike home), a computer rider's own, nobody for
    // a computer rider of another machine in a session; the pad's camera
    // requests, the start phase's mask, then the control bytes (the
    // previous ones kept); a shift button's press asks for a gear.
    static void UpdateControls(Bike* bike);
    // In a network session other than the built-in local one, before the
    // controls (bike_net_presence.cpp): idle players paused, paused bikes
    // faded out, the entrant kind kept in line with the session's slot.
    static void UpdateNetPresence(Bike* bike);
    // The three vertical rays of the lap-line check: true when any meets
    // the track's collision under the bike.
    static bool IsOverTrack(const Bike* bike);
    // True for a local human rider, for a computer rider (kinds 3 and 4).
    static bool IsLocalHuman(const Bike* bike);
    static bool IsComputer(const Bike* bike);
    // Places the bike in the pit lane by its grid slot (start_placement.cpp).
    static void PlaceInPitLane(Bike* bike);
    // Puts the bike at a position facing a direction, upright, and seats it
    // on the track there (the debug camera's bike drop).
    static void PlaceAt(Bike* bike, const Vec3& position, const Vec3& forward);
    // Seats the spline cursor where the bike stands (no lap counted) and
    // starts its lap count (pit-lane aware).
    static void SeatOnSpline(Bike* bike);

    // The bike's keyframe record in a replay (bike_replay_state.cpp): body,
    // shape, placement, damage, the spline cursor, the lap timer, the race
    // marks, the computer rider and the rider, then what a race step carries
    // over of the bike. Fields a full buffer cannot take are skipped.
    static void SaveState(const Bike* bike, ByteBuffer* buffer);
    // Reads the same fields, each only when the buffer yields it (the rest
    // stay as they were); with releaseSkids the skid trails are let go.
    // False when the record ended early or held a bad value.
    static bool LoadState(Bike* bike, ByteBuffer* buffer, bool releaseSkids);
    // The most bytes SaveState can write for this bike.
    static u32 LargestState(const Bike* bike);
};
