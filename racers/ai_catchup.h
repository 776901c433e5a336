// The computer riders' catch-up: the two multipliers each computer rider's
// controller applies (on its target speed and on its throttle's rise), and
// its start delay.
//
// At race start the bikes are split by grid slot into a few groups (an
// S-shaped map puts fewer riders in the middle ones), each with a pace from
// the difficulty. Every race step each group is kept a fixed distance
// behind the group in front (the first group ahead of the second), a rider
// speeds up towards its group's target and slows down past it, and each
// group is tied to one human so that the field neither runs away from nor
// falls far behind the humans. The multipliers written act in the next
// step.
//
// The random stream that draws the groups and delays is the module's own:
// a race that must repeat the previous one's draws (the frontend's repeat
// flag) takes the copy saved at that race's start.
#pragma once

#include "core/maths/random.h"
#include "core/types.h"

class TweakFloat;
class TweakInt;
struct Bike;

namespace AiCatchup {

constexpr i32 kMaxGroups = 6;

struct Group {
    i32 members = 0;
    f32 baseSpeed = 0;
    f32 catchUpGain = 0;
    f32 slowDownGain = 0;
    f32 baseAccel = 0;
    f32 leadPenalty = 0;
    f32 behindBoost = 0;
    // The grid slots the map sent to the group (-1 none), for the trace.
    i32 firstSlot = -1, lastSlot = -1;
};

struct State {
    Group groups[kMaxGroups];
    i32 groupCount = 0;
};

// One row of the difficulty table, or a blend of two: the first and last
// group's values and the boost.
struct Row {
    f32 speed[2], catchUp[2], slowDown[2], accel[2], penalty[2];
    f32 boost;
};

// The race's state; null until Create.
extern State* current;

// Race load: a fresh state (no groups).
void Create();
// Race start: the stream seeded, the groups formed over the race's bikes,
// the start delays written.
void Reset();
// Once a race step with computer riders in the race: every computer
// rider's multipliers.
void Update();

// The pieces, as Reset and Update use them.
// The S-shaped share of the field at x = slot / bikes: 0..1.
f32 SlotShare(f32 x);
// Groups from a draw and the number of bikes: 3 to 6, at most a third of
// the bikes, at least 1.
i32 GroupCount(u32 draw, i32 bikes);
// Forms the groups of the bikes (every bike's controller group; a bike no
// grid slot reaches joins the last) and fills their values for level d.
void FormGroups(State* state, Bike* const* bikes, i32 bikeCount, u32 draw, f32 level);
// The level 0..3 from "game/ai_difficulty", the grand-prix increment and
// "ai/catchup/difficulty/force".
f32 Level();
// The table at level d: row k = min(whole part, 2) blended towards row k+1
// by the rest.
Row TableAt(f32 level);
// A bike's start frame: a delay drawn below "ai/max_start_time" (twice it
// in the rain; 0 with a maximum of 0, the draw taken all the same), one in
// about seven riders starting early (-60), none at the legend difficulty.
i32 StartDelay(Random* random, i32 maxStart, bool rain, bool legend);
// The update over a race order (leader first) of count bikes.
void UpdateOrder(const State& state, Bike* const* order, i32 count);
// A bike's position: its lap position from the start line plus 65536 a lap.
i64 PositionOf(const Bike* bike);

// The stream's copy saved at the last race start (a replay keeps it and
// hands it back before its reset, with the repeat flag set).
u64 SavedStream();
void RestoreSavedStream(u64 state);
// The stream and its copy back to a fresh program's.
void ResetStream();

}  // namespace AiCatchup

namespace AiCatchupTweaks {
extern TweakInt maxStartTime;     // "ai/max_start_time", frames
extern TweakFloat dist;           // "ai/catchup/dist", metres between groups
extern TweakFloat maxSpeed;       // "ai/catchup/maxspeed"
extern TweakFloat speedMaxDist;   // "ai/catchup/speedmaxdist", lap units
extern TweakFloat speedRange;     // "ai/catchup/speedrange", lap units
extern TweakFloat accelMaxDist;   // "ai/catchup/accelmaxdist", lap units
extern TweakFloat gpModeIncrement;      // "ai/catchup/difficulty/gpmode_increment"
extern TweakFloat arcadeIncrement;      // "ai/catchup/difficulty/arcade_increment"
extern TweakFloat forceDifficulty;      // "ai/catchup/difficulty/force", -1 none
}  // namespace AiCatchupTweaks
