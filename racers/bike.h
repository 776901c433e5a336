// The racer record: the bike as the physics builds and places it
// (bike/bike_machine.h), with the race's side on top: what a race step
// keeps of the bike between steps, the fields later readers take from it
// (the results, the start, the rider, the HUD, the cameras and the sound),
// and the racers' operations on it. The racers subsystem owns and fills it.
#pragma once

#include "bike/bike_machine.h"
#include "core/input/pads.h"
#include "core/maths/vec3.h"
#include "core/memory/record_heap.h"
#include "core/types.h"
#include "racers/bike_camera_presets.h"
#include "track/spline_pos.h"

struct LapTimer;
struct BikeStatWatch;
struct ArcadeRules;
struct ByteBuffer;
class AiController;
class Rider;
struct Skid;

struct Bike : BikeMachine, RecordHeap::Allocated {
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
    // racers/race_order.h). The bike's lap limit is the finish lap: the race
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
    // other names of the bike's fields, noted beside them:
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
    // What the sound reads of the racer beside the bike's fields: the crowd
    // level left and right and the tunnel amount at its track position
    // (the spline's bytes, 0..255, copied by the sound each step), a sound
    // damping value (0..255, 0: nothing muffles it), and the backfire
    // flag: set for the step a backfire is heard (the smoke reads it),
    // cleared by the sound's next assignment. The engine-model code the
    // sound reads is the bike's (engineModel).
    u8 crowdLevel[2] = {};
    f32 tunnelAmount = 0.0f;
    u8 soundDamping = 0;
    u8 backfire = 0;
    // The tyre marks each wheel lays (front, rear; null: none), the
    // track's effects' own records (track/effects/skids.h). The wheel-skid
    // flags the smoke reads are the bike's tractionFlags.
    Skid* skidTrails[2] = {};
    // The on-bike cameras' six presets (kinds 11 to 16), the variables'
    // values when the bike was made (CopyCameraPresets).
    OnBikePreset cameraPresets[OnBikePreset::kPresets];

    // The racers' side (racers/):
    // Fills a new bike for the entrant in slot index: its on-bike camera
    // presets, its physical side with the entrant's model (Create), lap
    // timer, visit frames and marker number, then ResetForRace. False when an object could not be made.
    static bool Construct(Bike* bike, i32 index, Entrant* entrant, const char* model);
    // Releases what Construct made.
    static void Destroy(Bike* bike);
    // The six on-bike camera presets from their variables as they are now
    // (racers/bike_camera_presets.h); Construct takes them, so a change of
    // a variable reaches only the bikes made after it.
    static void CopyCameraPresets(Bike* bike);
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
