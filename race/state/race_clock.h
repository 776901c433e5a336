// The race clock: race frames and the start phases. The frame runs from
// -180 to 0 through the starting lights (0 is the start) and on through the
// race; before the lights it counts up from the unset value, so every test
// of a negative frame holds through the phases before them. Phases:
//    1 demo lap           "game/phase/demo_lap"        ends when the demo bike's lap is done or skipped
//    2 starting grid      "game/phase/starting_grid"   ends when the grid screen says so (timed 180 in a demo race)
//    3 umbrella girls     "game/phase/umbrella_girls"  180 frames, a logo wipe before the end
//    4 spin camera        "game/phase/spin_camera"     180 frames, a logo wipe before the end
//    5 starting lights    "game/phase/starting_lights" frame -180 to 0
//    6 racing, nobody finished; 7 someone finished, a local player races on;
//    8 every local player finished, a remote one races on; 9 every human
//    finished, computer riders race on; 10 every bike finished (or none).
// A phase whose switch is off is skipped; from phase 6 on a negative frame
// becomes 0.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace RaceClock {

enum Phase : i32 {
    kDemoLap = 1,
    kStartingGrid = 2,
    kUmbrellaGirls = 3,
    kSpinCamera = 4,
    kStartingLights = 5,
    kRacing = 6,
    kSomeFinished = 7,
    kLocalsFinished = 8,
    kHumansFinished = 9,
    kAllFinished = 10,
};

constexpr i32 kUnset = INT32_MIN;
constexpr i32 kLightsFrames = 180;
constexpr i32 kTimedPhaseFrames = 180;
// A peer further ahead than this is jumped to, not caught up with.
constexpr i32 kJumpLead = 60;
// A peer's frame further ahead than this (ten minutes) is not believed.
constexpr i32 kFarthestRemoteLead = 36000;

extern i32 frame;
// The highest race frame a network peer reported; kUnset when none.
extern i32 remoteFrame;
// Frames the clock has jumped past frame 0 to a peer's after a stall (a
// peer more than kJumpLead ahead), on top of the steps it ran: a bike's
// time by the race clock is its steps plus these. The catch-up's extra
// frames are not counted: a machine that merely runs behind real time
// (down to half the step rate) keeps up with its peers frame by frame and
// its riders are timed by the steps they rode.
extern i32 jumpedFrames;
extern i32 phase;
// The frame at which the phase began.
extern i32 phaseFrame;
// A phase to go to instead of the next one; 0 none.
extern i32 requestedPhase;
// The current phase ends at endFrame; the logo wipe is still to start.
extern bool timed;
extern i32 endFrame;
extern bool wipePending;
// The race started from the starting lights (the bikes' spin at the start
// reads it: the race's own, whatever the settings say when it is replayed).
extern bool fromLights;

// Frames unset, no phase requested, then the first phase whose switch is on.
void Reset();
// The requested phase or the next, skipping those switched off, and its
// timing.
void NextStartPhase();
// Goes to phase n after a logo wipe (at once when the current timed phase
// ends within a wipe anyway).
void RequestPhase(i32 n);
// One sub-step: the frame, the catch-up to a peer ahead, the timed phase's
// end, or the finish evaluation.
void Tick();
// The phase 6..10 the bikes' finishes give now.
i32 FinishPhase();
// Whether the frame counts the race's own frames, from the lights on. The
// phases before them count on from the unset value, and the lights (or the
// start) set the frame anew: no span of frames may be measured across that.
inline bool IsRaceFrame(i32 f) { return f >= -kLightsFrames; }
inline bool CountsRaceFrames() { return IsRaceFrame(frame); }
// A frame before the lights as the frames since the clock was reset.
inline u32 StartFrame(i32 f) { return u32(f) - u32(kUnset); }

}  // namespace RaceClock
