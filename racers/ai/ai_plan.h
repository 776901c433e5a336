// The computer riders' planning: the curvature-to-speed table, braking
// distances, the look-ahead window of spline points, the target speed, the
// obstacle times of the bikes around and the lane choice. Plain functions
// over the working record that every controller's update refills.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"
#include "racers/ai/ai_tweaks.h"

class AiController;
struct Bike;
struct SplinePos;

namespace Ai {

constexpr i32 kWindow = 50;    // spline points looked ahead
constexpr i32 kMaxViews = 20;  // other bikes considered
constexpr i32 kLanes = 8;      // across the track, -1..1
constexpr f32 kMilesPerHour = 0.44694445f;  // metres per second
constexpr f32 kNoThreat = 10.0f;

// Speed for curvature: count values (miles per hour) at curvatures 0 ..
// maxCurve.
struct CurveTable {
    i32 count = 0;
    f32 step = 0, inverseStep = 0;
    f32 values[AiTweaks::kCurveCapacity] = {};
    f32 maxCurve = 0;
    f32 scale = 1.0f;

    // Linear between neighbouring values; one value answers for every
    // curvature; none answers 0.
    f32 SpeedFor(f32 c) const;
};
// The riders' one table, built from "ai/speed/curvature_to_speed" (the
// built-in list when the variable holds no values) and its max curve.
extern CurveTable curve;
void BuildCurveTable(CurveTable* table);

// Metres to slow from one speed to another at acceleration a (a of 0 is
// "ai/speed/brakingaccel").
f32 BrakingDistance(f32 from, f32 to, f32 a);
// The speed from which braking at a over d ends at e; 100000 when no speed
// does.
f32 SpeedFromStoppingDistance(f32 d, f32 e, f32 a);

// A view of another bike as the scan sees it.
struct AiObstacle {
    const Bike* bike = nullptr;
    f32 Lateral() const;
    f32 OffsetFromLine() const;
    Vec3 Position() const;
    f32 Speed() const;
};

// The values each update works with (shared: refilled for each controller).
struct Work {
    // Curvatures and cumulative racing-line distances of the points ahead.
    f32 curvature[kWindow] = {};
    f32 distance[kWindow] = {};
    i32 windowStart = 0;
    AiObstacle views[kMaxViews];
    f32 viewAhead[kMaxViews] = {};  // each view's distance ahead
    i32 viewCount = 0;
    i32 candidates[kMaxViews] = {};  // indices into views
    i32 candidateCount = 0;
    f32 threatTime[kMaxViews] = {};
    i32 threatView[kMaxViews] = {};
    i32 threatCount = 0;
    f32 targetSpeed = 0;
    bool following = false;
    f32 lookAhead = 0;
    i32 limitPoint = 0;
    Vec3 target[2];
    f32 steer = 0;
    f32 turnTarget = 0, leanTarget = 0;
    f32 curviness = 0;
};
extern Work work;

// The window from the sample after the cursor's.
void FillWindow(Work* w, i32 cursorSample);

// Step 7's loop: the lowest speed from which the bike can still slow to
// each window point's speed, over the window's start .. end (the end
// variable capped at the window and written back); at least "ai/speed/clamp"
// (the multipliers are applied by the caller).
f32 PlanSpeed(const Work& w, i32 cursorSample, i32* limitPoint);

// Seconds until a bike d metres ahead (negative behind) is reached: 0
// alongside (within 1.5 m), kNoThreat when it draws away.
f32 ObstacleTime(f32 distanceAhead, f32 speed, f32 otherSpeed);
// Inserts t after the equal times, dropping the largest; false when t is not
// below the largest. Entries from filled on all hold one and the same time
// and view (a list cleared to kNoThreat and -1 and filled from the front):
// shifting them along would change nothing, so they are left.
bool InsertThreat(f32* times, i32* views, f32 t, i32 view, i32 filled = kMaxViews);

// Lanes from a lateral position and its reach.
i32 LaneOf(f32 lateral);
// The lane with the most time among current - 2 .. current + 2 (within
// 1..6); equal times go to the lane nearer the desired one, then to the
// lower lane.
i32 ChooseLane(const f32 laneTime[kLanes], i32 desired, i32 current);

// Step 12: from the steer and the target speed in w, the turn and lean
// targets (in w) and the controller's own accelerator and brake targets,
// which a speed error inside the dead band leaves as they were. bodySteer
// is the body's applied steering as the body keeps it (it reads the
// steering byte negated); a lifted front wheel leans the rider fully back.
void ComputePedals(AiController* ai, Work* w, f32 speed, f32 bodySteer, bool frontLifted);

// The point at distance D along the window from the cursor's sample, moved
// across the track by offset o from the racing line.
Vec3 OffsetLinePoint(const Work& w, i32 cursorSample, f32 D, f32 o);

}  // namespace Ai
